"""Where the two-process tests run their peers: a network namespace of their own when the
machine lets a user make one (loopback up with multicast and a route for 224.0.0.0/4, so the
peers can own 127.0.0.2 and 127.0.0.3 and search with one hop), else the host's loopback with a
multicast TTL of 0, one such run at a time (the search's port is fixed). Exit code 77 (skipped)
when neither works.
"""
import fcntl
import os
import shutil
import socket
import subprocess
import sys

HOST, JOINER = '127.0.0.2', '127.0.0.3'
SKIP = 77
LOCK_FILE = os.path.join('/tmp', 'velmor-mpnode-loopback.lock')


def loopback_multicast_works(group):
    try:
        r = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        r.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        r.bind((group, 0))
        port = r.getsockname()[1]
        r.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, socket.inet_aton(group) + socket.inet_aton(HOST))
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((JOINER, 0))
        s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 0)
        s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(JOINER))
        s.sendto(b'probe', (group, port))
        r.settimeout(1)
        return r.recvfrom(16)[0] == b'probe'
    except OSError:
        return False


def run_on_a_network(marker, script_and_arguments, run, log, probe_group):
    """Exits with run(ttl)'s outcome (1 when it returns failures, else 0). Outside a namespace
    it starts the script again inside one with the environment variable `marker` set to 1."""
    if os.environ.get(marker) == '1':
        sys.exit(1 if run(1) else 0)
    if shutil.which('unshare') and shutil.which('ip') and \
            subprocess.run(['unshare', '-rn', 'true'], capture_output=True).returncode == 0:
        log(f'network: a namespace of its own, own addresses {HOST} and {JOINER}')
        setup = 'ip link set lo up multicast on && ip route add 224.0.0.0/4 dev lo && exec "$@"'
        result = subprocess.run(['unshare', '-rn', 'sh', '-c', setup, 'sh', 'env', f'{marker}=1',
                                 sys.executable, *script_and_arguments])
        sys.exit(result.returncode)
    with open(LOCK_FILE, 'w') as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not loopback_multicast_works(probe_group):
            log('SKIPPED: no network namespace and no multicast on the loopback interface')
            sys.exit(SKIP)
        log('network: host loopback, multicast TTL 0')
        sys.exit(1 if run(0) else 0)
