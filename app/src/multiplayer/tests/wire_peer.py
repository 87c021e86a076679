#!/usr/bin/env python3
"""The independent peer of the golden-hex tests.

  wire_peer.py encode   prints, one per line, "name hex" for each case of CASES
  wire_peer.py decode   reads "name hex" lines on standard input and checks each against the
                        fields the wire tables give for that case; exits 1 on any mismatch
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mpwire  # noqa: E402

NAME_40 = ''.join(chr(0x41 + i % 26) for i in range(40))
PAYLOAD_999 = bytes(i % 251 for i in range(999))

# name: (flags, type, sequence, timestamp, payload)
CASES = {
    'ready17': (0x03, 9, 17, 0, b''),
    'ready17ack': (0x0B, 9, 17, 0, b''),
    'ping': (0x10, 16, 5, 0, (1234567).to_bytes(8, 'little')),
    'details40': (0x04, 2, 7, 0, mpwire.host_details(('127.0.0.2', 40000), NAME_40, ('127.0.0.3', 50000), 13,
                                                    numbers=(3, 4))),
    'data999': (0x00, 1001, 99, 0x0102030405, PAYLOAD_999),
}


def encode():
    for name, (flags, ptype, sequence, timestamp, payload) in CASES.items():
        print(name, mpwire.datagram(flags, ptype, sequence, payload, timestamp).hex())


def decode():
    failures = 0
    for line in sys.stdin:
        if not line.strip():
            continue
        name, text = line.split()
        flags, ptype, sequence, timestamp, payload = CASES[name]
        try:
            got = mpwire.parse(bytes.fromhex(text))
        except ValueError as error:
            print(f'{name}: {error}')
            failures += 1
            continue
        want = {'flags': flags, 'type': ptype, 'sequence': sequence, 'magic': mpwire.MAGIC,
                'timestamp': timestamp, 'payload': payload}
        for key, value in want.items():
            if got[key] != value:
                print(f'{name}: {key} is {got[key]!r}, the tables say {value!r}')
                failures += 1
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    {'encode': encode, 'decode': decode}[sys.argv[1]]()
