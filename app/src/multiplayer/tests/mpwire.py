"""The multiplayer datagram format, written from its wire tables alone, as an independent peer
for the tests: it builds and reads datagrams without any of the C++ code.

Datagram: marker 3 (1 byte), body length L (int32 LE), kind 5 (int32 LE), then the body:
inner length 24 + n (uint32 LE), the 24-byte header, the n-byte payload.
Header: flags (1), three zero bytes, type, sequence, magic 0xECAFECAF (uint32 LE each),
time stamp (uint64 LE).
"""
import struct

MAGIC = 0xECAFECAF
HEADER_ONLY, RELIABLE, HANDSHAKE, ACK, NO_TIMESTAMP = 0x01, 0x02, 0x04, 0x08, 0x10


def header(flags, ptype, sequence, timestamp=0, magic=MAGIC):
    return struct.pack('<B3xIIIQ', flags, ptype, sequence, magic, timestamp)


def datagram(flags, ptype, sequence, payload=b'', timestamp=0, magic=MAGIC):
    body = struct.pack('<I', 24 + len(payload)) + header(flags, ptype, sequence, timestamp, magic) + payload
    return struct.pack('<BiI', 3, len(body), 5) + body


def parse(data):
    """Fields of a datagram, or raises ValueError for one the format does not allow."""
    if len(data) < 9:
        raise ValueError('shorter than the prefix')
    marker, length, kind = struct.unpack_from('<BiI', data, 0)
    if marker != 3 or kind != 5:
        raise ValueError('prefix is not 3, L, 5')
    if not 28 <= length <= 1027 or len(data) != 9 + length:
        raise ValueError('body length')
    inner, = struct.unpack_from('<I', data, 9)
    if inner != length - 4:
        raise ValueError('inner length')
    flags, ptype, sequence, magic, timestamp = struct.unpack_from('<B3xIIIQ', data, 13)
    if data[14:17] != b'\0\0\0':
        raise ValueError('padding is not zero')
    return {'flags': flags, 'type': ptype, 'sequence': sequence, 'magic': magic,
            'timestamp': timestamp, 'payload': data[37:]}


def socket_address(ip, port):
    """16 bytes: length 16, family 2, port and address big-endian, eight zeros."""
    return struct.pack('>BBH4s8x', 16, 2, port, bytes(int(x) for x in ip.split('.')))


def network_string(text):
    """68 bytes: unit count (uint32 LE) and 32 UTF-16LE units; a longer text keeps 31 units
    and U+2026."""
    units = list(text.encode('utf-16-le'))
    units = [units[i] | (units[i + 1] << 8) for i in range(0, len(units), 2)]
    if len(units) > 32:
        units = units[:31] + [0x2026]
    return struct.pack('<I32H', len(units), *(units + [0] * (32 - len(units))))


def session_info(numbers=(), strings=()):
    """160 bytes: number count, four uint32, string count, two network strings."""
    nums = list(numbers) + [0] * (4 - len(numbers))
    strs = b''.join(network_string(s) for s in strings) + bytes(68 * (2 - len(strings)))
    return struct.pack('<I4II', len(numbers), *nums, len(strings)) + strs


def host_details(requested, host_name, requester, version, numbers=(), strings=()):
    """264 bytes: requested address, host name, requester address, version, session info."""
    return (socket_address(*requested) + network_string(host_name) + socket_address(*requester) +
            struct.pack('<I', version) + session_info(numbers, strings))
