#!/usr/bin/env python3
"""Two mpnode processes on one network: the joiner finds the host within 1 s, is accepted,
both clocks agree within 10 ms, a hostile sender (forged acceptance, another port of the
host's address, a huge sequence number, discovery answers that are too long or malformed)
changes nothing, and a killed host is reported lost about 3 s later.

Own addresses 127.0.0.2 (host) and 127.0.0.3 (joiner) inside a network namespace made for the
test (loopback up with multicast and a route for 224.0.0.0/4); without one, on the host's
loopback with a multicast TTL of 0, serialised by a lock file; exit 77 (skipped) when neither
works.

  mpnode_pair.py PATH-TO-MPNODE
"""
import json
import os
import socket
import struct
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'app', 'src', 'multiplayer', 'tests'))
import mpnetwork  # noqa: E402
import mpwire  # noqa: E402

HOST, JOINER, HOSTILE = '127.0.0.2', '127.0.0.3', '127.0.0.4'
GROUP, DISCOVERY_PORT = '224.0.1.255', 3007
SERVICE = b'_VELMORWifi56._udp'


def log(text):
    print(text, flush=True)


class Node:
    def __init__(self, mpnode, role, address, ttl, *extra):
        self.lines = []
        self.started = time.time()
        self.process = subprocess.Popen([mpnode, role, '--address', address, '--ttl', str(ttl), *extra],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.errors = []
        threading.Thread(target=self._read_errors, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            try:
                self.lines.append(json.loads(line))
            except ValueError:
                pass

    def _read_errors(self):
        for line in self.process.stderr:
            self.errors.append(line.rstrip())

    def wait_for(self, predicate, seconds):
        end = time.time() + seconds
        while time.time() < end:
            for line in list(self.lines):
                if predicate(line):
                    return line
            time.sleep(0.01)
        return None

    def events(self, event_id):
        return [line for line in list(self.lines) if line.get('id') == event_id]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(3)
            except subprocess.TimeoutExpired:
                self.process.kill()


class HostileResponder(threading.Thread):
    """Answers every discovery query with answers the joiner must drop or ignore."""

    def __init__(self, ttl):
        super().__init__(daemon=True)
        self.running = True
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind((GROUP, DISCOVERY_PORT))
        self.sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                             socket.inet_aton(GROUP) + socket.inet_aton(HOSTILE))
        self.sock.settimeout(0.1)
        self.answer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.answer.bind((HOSTILE, 0))
        self.answers = [
            SERVICE + b'|VELMOR|70000|' + b'h' * 200,          # port out of range, no zero byte
            SERVICE + b'|VELMOR',                               # separators missing
            SERVICE + b'|VELMOR|9|' + b'x' * 200,              # too long: no terminator, nobody home
        ]

    def run(self):
        while self.running:
            try:
                data, source = self.sock.recvfrom(256)
            except socket.timeout:
                continue
            if data.rstrip(b'\0') != SERVICE:
                continue
            for answer in self.answers:
                self.answer.sendto(answer[:128].ljust(128, b'\0') if len(answer) < 128 else answer[:128], source)


def spoof(source, destination, payload):
    """A UDP datagram with any source address (a raw socket: possible as root of the test's own
    namespace). False when raw sockets are not allowed here."""
    try:
        raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
    except OSError:
        return False
    udp = struct.pack('!HHHH', source[1], destination[1], 8 + len(payload), 0) + payload
    ip = struct.pack('!BBHHHBBH4s4s', 0x45, 0, 20 + len(udp), 0, 0, 64, socket.IPPROTO_UDP, 0,
                     socket.inet_aton(source[0]), socket.inet_aton(destination[0]))
    raw.sendto(ip + udp, (destination[0], 0))
    raw.close()
    return True


def scenario(mpnode, ttl):
    failures = []

    def check(condition, text):
        if not condition:
            failures.append(text)
        log(('ok   ' if condition else 'FAIL ') + text)

    hostile = HostileResponder(ttl)
    hostile.start()
    host = Node(mpnode, 'host', HOST, ttl, '--name', 'HOST', '--seconds', '18', '--sync-delay', '1500')
    joiner = None
    try:
        host_socket = host.wait_for(lambda l: l.get('event') == 'socket', 3)
        check(host_socket is not None, 'host opened its socket')
        if not host_socket:
            return failures
        joiner = Node(mpnode, 'join', JOINER, ttl, '--name', 'JOINER', '--seconds', '16',
                      '--connect-after', '2.0', '--sync-delay', '1500')
        joiner_socket = joiner.wait_for(lambda l: l.get('event') == 'socket', 3)
        found = joiner.wait_for(lambda l: l.get('id') == 1044, 3)
        check(found is not None and found['t'] <= 1000, f'joiner found the host within 1 s ({found and found["t"]} ms)')
        if not found or not joiner_socket:
            return failures
        joiner_address = (JOINER, joiner_socket['port'])
        host_address = (HOST, host_socket['port'])

        # Before the joiner asks: acceptances nobody asked for, from a stranger and from
        # another port of the host's address.
        forged = mpwire.datagram(mpwire.RELIABLE | mpwire.HEADER_ONLY, 5, 1)
        for source in ((HOSTILE, 0), (HOST, 0)):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind(source)
            s.sendto(forged, joiner_address)
            s.close()

        accepted = joiner.wait_for(lambda l: l.get('id') == 1050, 5)
        check(accepted is not None and accepted['t'] >= 1900,
              f'joiner accepted only after asking ({accepted and accepted["t"]} ms)')
        if not accepted:
            return failures

        # Connected: a packet from another port of the host's address and, spoofed from the
        # host's own address and port, a ready with a sequence number near 2^32.
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((HOST, 0))
        s.sendto(mpwire.datagram(mpwire.HEADER_ONLY, 8, 2), joiner_address)  # quit
        s.close()
        spoofed = spoof(host_address, joiner_address, mpwire.datagram(mpwire.RELIABLE | mpwire.HEADER_ONLY, 9, 0xFFFFFFF0))
        log('     (spoofed huge sequence sent)' if spoofed else '     (raw sockets not allowed here: no spoofed packet)')

        sync_host = host.wait_for(lambda l: l.get('id') in (1061, 1062), 6)
        sync_joiner = joiner.wait_for(lambda l: l.get('id') in (1061, 1062), 6)
        check(sync_host is not None and sync_host['id'] == 1061, 'host synchronised')
        check(sync_joiner is not None and sync_joiner['id'] == 1061, 'joiner synchronised')
        if sync_host and sync_joiner and sync_host['id'] == sync_joiner['id'] == 1061:
            # Both print the timeline value against the same machine clock.
            offset = (sync_host['target'] - sync_host['clock']) - (sync_joiner['target'] - sync_joiner['clock'])
            check(abs(offset) <= 10, f'clocks agree within 10 ms ({offset} ms)')
        data = joiner.wait_for(lambda l: l.get('id') == 1055 and l.get('length') == 4, 3)
        check(data is not None, 'game data still flows after the hostile packets')
        time.sleep(0.3)

        check(len(joiner.events(1044)) == 1, 'one host listed, the hostile answers ignored')
        check(not joiner.events(1045) and not joiner.events(1049), 'the host was neither removed nor refused')
        check(not [l for l in joiner.events(1051) if l.get('ready')], 'the spoofed ready was not acted on')

        killed = time.time() * 1000
        host.process.kill()
        lost = joiner.wait_for(lambda l: l.get('id') == 1051 and l.get('level') == 2, 5)
        check(lost is not None, 'killed host reported lost')
        if lost:
            after = lost['now'] - killed
            # The link turns bad after 3 s of silence, counted from the last datagram before the
            # kill (a ping goes every 0.2 s); the upper bound leaves a loaded machine's slow ticks.
            check(2700 <= after <= 5000, f'lost about 3 s after the kill ({after:.0f} ms)')
    finally:
        hostile.running = False
        host.stop()
        if joiner:
            joiner.stop()
            if failures:
                log('joiner said:\n  ' + '\n  '.join(json.dumps(l) for l in joiner.lines))
                log('joiner errors:\n  ' + '\n  '.join(joiner.errors[-20:]))
        if failures:
            log('host said:\n  ' + '\n  '.join(json.dumps(l) for l in host.lines))
    return failures


def main():
    mpnode = sys.argv[1]
    mpnetwork.run_on_a_network('MPNODE_PAIR_INSIDE', [os.path.abspath(__file__), mpnode],
                               lambda ttl: scenario(mpnode, ttl), log, '239.255.77.78')


if __name__ == '__main__':
    main()
