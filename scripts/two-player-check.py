#!/usr/bin/env python3
"""Two players on one network, two processes of the program: one hosts (--host), one joins
(--join), each through its bundled lobby script, the two-player test driver at the wheel.

  race      a seeded race and a rematch (--rounds 2). Mid-race a hostile sender on a third
            port sends wrong-sized and out-of-range two-player records (1001-1008) to both.
            Passes when both end with exit code 0 within 3 minutes, both raced both rounds,
            each race's results are mirrored (the host's verdict on each car is the client's),
            the client received the host's result, the clock synchronisations put the two
            clocks within 10 ms (median; every one within 100 ms: a loaded machine's stall may
            spoil one, and failed attempts are retried through the pause; their count is
            printed), and the peer's car as each side shows it stays within about
            1 m (scaled to 20 m/s) of where its own side had it at the same race time, and
            the count-downs the host sends (the race timer, and the chase's escape count-down
            whenever both sides ran it for 100 frames or more) read within 50 ms (median) of
            the host's at the same moment of the machine's clock. It prints those and the race
            clocks' distance.
  host-lost the host is killed mid-race: the client shows the peer-lost notice within 12 s
            and is back in the lobby within 15 s of it. The joiner is browsing before the host starts, so its join
            request comes a fraction of a second after the host's socket opens, while the
            host's first page still leaves for the lobby.
  leave-WHO-HOW-WHEN
            one player (host or join) leaves: quit (SIGTERM: the program ends its session on
            the way out), vanish (SIGSTOP: nothing more comes from it, its socket stays) or
            kill (SIGKILL), in the lobby or mid-race; the other shows the "has left" notice within
            12 s, is back on the two-player screens within 15 s of it and ends with exit code 3.
  leave     every leave-WHO-HOW-WHEN in turn.
  stall-WHO-PHASE-SECONDS
            one player (host or join) is stopped (SIGSTOP) for 1.0, 2.0 or 2.5 s and continued
            (SIGCONT) in the lobby, while the other is ready and waits (ready), while the race
            loads (loading), while the start gate's samples go (sync), in the count-down, mid-race,
            on the results or while the rematch is agreed; both then race every round (two for the
            last two) and end with exit code 0, and up to 2 s neither shows a failed
            synchronisation, a link reported bad, a pause or a notice after the stall.
  stalls    every stall-WHO-PHASE-SECONDS in turn.
  stall-lobby-race
            the host stopped for 2 s in the lobby and again mid-race: ridden out as above, both
            race clocks run on for the 10 s watched after it and each side shows the other's car
            within 1 m (at 20 m/s) of where that side had it; the players are then stopped.

With TWO_PLAYER_BUSY=1 in the environment (or --busy) every core is kept busy while the
scenarios run: one spinning process per core, started before and ended after them.

The players draw with a rasteriser thread per core (TWO_PLAYER_LP_NUM_THREADS sets another
count): they race in real time, so how soon each frame is ready counts, not its CPU.

Own addresses 127.0.0.2 (host) and 127.0.0.3 (client) inside a network namespace made for
the check (loopback up with multicast and a route for 224.0.0.0/4); without one, the host's
loopback with a multicast TTL of 0, one run at a time; exit 77 (skipped) when neither works.

  two-player-check.py PATH-TO-VELMOR [race|host-lost|leave|leave-WHO-HOW-WHEN|stalls|stall-WHO-PHASE-SECONDS|
                      stall-lobby-race|all] [--output DIR] [--busy]
"""
import json
import math
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'app', 'src', 'multiplayer', 'tests'))
import mpnetwork  # noqa: E402
import mpwire  # noqa: E402

HOST, JOINER, HOSTILE = '127.0.0.2', '127.0.0.3', '127.0.0.4'
RACE_SECONDS = 180       # each race with what leads to it (lobby, results, rematch)
# A peer that has gone is noticed after 8 s of silence; the two bounds leave a loaded machine
# its slack. The way back counts the player's answer to the notice and the front end's load.
NOTICE_AFTER_LEAVE = 12.0  # seconds from the peer's end to the notice
BACK_AFTER_NOTICE = 15.0   # seconds from the notice to the two-player screens
SYNC_TOLERANCE_MS = 10
SYNC_OUTLIER_MS = 100    # one synchronisation taken while a side stalled
PEER_CAR_METRES = 1.0    # at 20 m/s
COUNTDOWN_BOUND_MS = 50  # the client's host-sent count-downs against the host's (median)
COUNTDOWN_MIN_FRAMES = 100
SEED = 7
BUSY = os.environ.get('TWO_PLAYER_BUSY') == '1'
SIZE = '480x320'
# The two-player chase: each device drives one car, the other's driven by its records.
EVENT = 'mp_coast_interceptor'


def log(text):
    print(text, flush=True)


class Player:
    """One process of the program and what it writes to its folder."""

    def __init__(self, velmor, role, address, ttl, folder, rounds, extra=()):
        self.role = role
        self.folder = folder
        shutil.rmtree(folder, ignore_errors=True)  # nothing of an earlier run is read
        os.makedirs(folder)
        env = dict(os.environ)
        env['XDG_DATA_HOME'] = os.path.join(folder, 'save')  # a save of its own
        env.setdefault('SDL_AUDIODRIVER', 'dummy')
        # Headless runs and the tests draw on one thread to save CPU; a frame that is late here
        # delays the clock synchronisation and the race records the check measures.
        env['LP_NUM_THREADS'] = os.environ.get('TWO_PLAYER_LP_NUM_THREADS', str(len(os.sched_getaffinity(0))))
        command = [velmor, '--' + role, '--rounds', str(rounds), '--seed', str(SEED), '--size', SIZE,
                   '--address', address, '--multicast-ttl', str(ttl), '--output', folder, *extra]
        self.err = open(os.path.join(folder, 'stderr.txt'), 'w')
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=self.err, env=env)
        self.started = time.time()

    def lines(self):
        try:
            with open(os.path.join(self.folder, 'multiplayer.jsonl')) as f:
                out = []
                for line in f:
                    try:
                        out.append(json.loads(line))
                    except ValueError:
                        pass  # a line being written
                return out
        except OSError:
            return []

    def results(self):
        try:
            with open(os.path.join(self.folder, 'results.json')) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def port(self):
        for line in self.lines():
            if line.get('k') == 'socket':
                return line['port']
        return None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.err.close()

    def tail(self):
        try:
            with open(os.path.join(self.folder, 'stderr.txt')) as f:
                return ''.join(f.readlines()[-15:])
        except OSError:
            return ''


def wait_until(predicate, seconds, step=0.1):
    end = time.time() + seconds
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


def bracket(series, x):
    """The indices of the entries of a series of (x, value) sorted by x around x (the last at
    or before it, the next); None outside the series."""
    lo, hi = 0, len(series) - 1
    if hi < 0 or x < series[0][0] or x > series[hi][0]:
        return None
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if series[mid][0] <= x:
            lo = mid
        else:
            hi = mid
    return (hi, hi) if series[hi][0] <= x else (lo, hi)


def interpolate(series, x):
    """The value at x of a series of (x, value) sorted by x; None outside it."""
    around = bracket(series, x)
    if around is None:
        return None
    (x0, v0), (x1, v1) = series[around[0]], series[around[1]]
    if x1 == x0:
        return v0
    t = (x - x0) / (x1 - x0)
    if isinstance(v0, list):
        return [a + (b - a) * t for a, b in zip(v0, v1)]
    return v0 + (v1 - v0) * t


def median(values):
    values = sorted(values)
    return values[len(values) // 2] if values else None


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * p))] if values else None


def rounds_of(lines):
    """The car lines of each race, split at the run's round markers."""
    rounds, current = [], None
    for line in lines:
        if line.get('k') == 'round':
            current = []
            rounds.append(current)
        elif line.get('k') == 'car' and current is not None:
            current.append(line)
    return rounds


def peer_car_errors(sender_round, receiver_round):
    """For each frame of the receiver, how far the peer's car it shows is from where the
    sender had its own car at the same race time, scaled to 20 m/s."""
    track = []
    for line in sender_round:
        if 'lp' in line and (not track or line['rc'] > track[-1][0]):
            track.append((line['rc'], line['lp'] + [line.get('ls', 0.0)]))
    errors = []
    for line in receiver_round:
        if 'rp' not in line:
            continue
        at = interpolate(track, line['rc'])
        if at is None:
            continue
        speed = abs(at[3])
        if speed < 5.0:
            continue  # standing or crawling: no time error to speak of
        distance = math.dist(at[:3], line['rp'])
        errors.append(distance * 20.0 / speed)
    return errors


class HostileSender:
    """Mid-race, from a port neither player knows: records of every two-player type, of the
    wrong size or with values no race has."""

    def __init__(self, address):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((address, 0))

    def send(self, targets):
        nan = struct.pack('<f', float('nan'))
        big = struct.pack('<f', 3.0e38)
        records = [
            (1001, b'\x01' * 219),                                  # car update, one byte short
            (1001, struct.pack('<i', -5) + nan * 54),               # car update of NaNs
            (1001, struct.pack('<i', 2 ** 31 - 1) + big * 54),      # far future, huge values
            (1002, b'\x00' * 19),                                   # race update, short
            (1002, struct.pack('<i', 1000) + nan + b'\x07' + b'\x00' * 3 + big + b'\x00' * 4),
            (1003, b'\x00' * 12),                                   # result, short
            (1003, struct.pack('<IiIi', 99, -7, 12345, 99)),        # result of no kind
            (1004, b''), (1004, b'\xff' * 300),
            (1005, b'\xff' * 3), (1006, b'\x00' * 1000), (1007, b'\x7f' * 33),
            (1008, b'\x01' * 16),
        ]
        sent = 0
        for sequence, (ptype, payload) in enumerate(records, start=1):
            for flags in (0, mpwire.RELIABLE):
                packet = mpwire.datagram(flags, ptype, 0x10000 + sequence, payload[:990])
                for target in targets:
                    self.sock.sendto(packet, target)
                    sent += 1
        return sent


def on_screen(player, screen_id):
    return any(l.get('k') == 'screen' and l.get('id') == screen_id and 'dialog' not in l for l in player.lines())


def start_pair(velmor, ttl, folder, rounds, host_extra=(), early_join=False):
    if early_join:
        # The joiner searches before the host is there: it asks as soon as the host answers.
        joiner = Player(velmor, 'join', JOINER, ttl, os.path.join(folder, 'join'), rounds)
        wait_until(lambda: on_screen(joiner, 39) or joiner.process.poll() is not None, 120)
        host = Player(velmor, 'host', HOST, ttl, os.path.join(folder, 'host'), rounds, host_extra)
        return host, joiner
    host = Player(velmor, 'host', HOST, ttl, os.path.join(folder, 'host'), rounds, host_extra)
    # The host's socket first, so the search finds it at once.
    wait_until(lambda: host.port() or host.process.poll() is not None, 60)
    joiner = Player(velmor, 'join', JOINER, ttl, os.path.join(folder, 'join'), rounds)
    return host, joiner


class Busy:
    """One spinning process per core for as long as it is entered."""

    def __init__(self, on):
        self.on = on
        self.spinners = []

    def __enter__(self):
        if self.on:
            count = os.cpu_count() or 2
            self.spinners = [subprocess.Popen([sys.executable, '-c', 'while True: pass']) for _ in range(count)]
            log(f'     ({count} busy processes, one per core)')
        return self

    def __exit__(self, *_):
        for spinner in self.spinners:
            spinner.kill()
        for spinner in self.spinners:
            spinner.wait()
        self.spinners = []


def checker(failures):
    """A check that logs its line and keeps the text of each failed one in `failures`."""
    def check(condition, text):
        if not condition:
            failures.append(text)
        log(('ok   ' if condition else 'FAIL ') + text)
    return check


def in_race(player, race_ms):
    rounds = rounds_of(player.lines())
    return bool(rounds) and any(l.get('rc', 0) >= race_ms and 'rp' in l for l in rounds[-1])


def scenario_race(velmor, ttl, folder):
    failures = []
    check = checker(failures)

    host, joiner = start_pair(velmor, ttl, folder, 2, ('--event', EVENT))
    started = time.time()
    try:
        # Mid-race of the first round: the hostile records.
        if wait_until(lambda: in_race(joiner, 4000) or joiner.process.poll() is not None, RACE_SECONDS - 10):
            targets = [(HOST, host.port()), (JOINER, joiner.port())]
            if all(port for _, port in targets):
                sent = HostileSender(HOSTILE if ttl else '127.0.0.1').send(targets)
                log(f'     ({sent} hostile datagrams sent mid-race from a third port)')
        # Each race gets its three minutes: the first from the start, the rematch from the
        # first's results.
        def rounds_done():
            return len([l for l in host.lines() if l.get('k') == 'result'])
        deadline = started + RACE_SECONDS
        while any(p.process.poll() is None for p in (host, joiner)) and time.time() < deadline:
            if rounds_done() == 1 and deadline == started + RACE_SECONDS:
                deadline = time.time() + RACE_SECONDS
            time.sleep(0.2)
        for player in (host, joiner):
            running = player.process.poll() is None
            check(not running, f'{player.role} ended, each race within {RACE_SECONDS} s')
            if running:
                player.stop()
            check(player.process.returncode == 0, f'{player.role} exit code 0 ({player.process.returncode})')

        hr, jr = host.results(), joiner.results()
        check(hr is not None and jr is not None, 'both wrote results.json')
        if hr and jr:
            check(hr['rounds_raced'] == 2 and jr['rounds_raced'] == 2,
                  f'both raced the race and the rematch ({hr["rounds_raced"]}, {jr["rounds_raced"]})')
            for h, j in zip(hr['rounds'], jr['rounds']):
                mirrored = (h['local'] and j['peer'] and h['peer'] and j['local'] and
                            h['local']['result'] == j['peer']['result'] and
                            h['peer']['result'] == j['local']['result'] and h['local']['result'] is not None)
                check(mirrored, f'round {h["round"]}: results mirrored (host {h["local"] and h["local"]["result"]} '
                                f'/ client sees the host {j["peer"] and j["peer"]["result"]})')
                check(j['result_known'], f'round {h["round"]}: the client received the host\'s result')

        hl, jl = host.lines(), joiner.lines()
        hs = [l for l in hl if l.get('k') == 'net' and l.get('id') == 1061]
        js = [l for l in jl if l.get('k') == 'net' and l.get('id') == 1061]
        failed = [l for l in hl + jl if l.get('k') == 'net' and l.get('id') == 1062]
        check(hs and len(hs) == len(js), f'clock synchronisations on both sides ({len(hs)}, {len(js)})')
        # A loaded machine stalls a side now and then: an attempt may fail, the pause follows and
        # the resume synchronises again. Every race has ended (above), so each failure was
        # ridden out; how many there were is reported.
        log(f'     failed synchronisation attempts (both sides): {len(failed)}, successful: {len(hs)}')
        offsets = [(h['target'] - h['clock']) - (j['target'] - j['clock']) for h, j in zip(hs, js)]
        check(offsets and abs(median(offsets)) <= SYNC_TOLERANCE_MS and
              all(abs(o) <= SYNC_OUTLIER_MS for o in offsets),
              f'both clocks within {SYNC_TOLERANCE_MS} ms at the median synchronisation, {SYNC_OUTLIER_MS} ms at '
              f'every one ({offsets} ms)')

        hrounds, jrounds = rounds_of(hl), rounds_of(jl)
        for n, (h, j) in enumerate(zip(hrounds, jrounds), start=1):
            for sender, receiver, name in ((h, j, 'the client shows the host'), (j, h, 'the host shows the client')):
                errors = peer_car_errors(sender, receiver)
                med, p90 = median(errors), percentile(errors, 0.9)
                check(errors and med <= PEER_CAR_METRES,
                      f'round {n}: {name} within {PEER_CAR_METRES} m at 20 m/s '
                      f'(median {med and round(med, 2)} m, 90% {p90 and round(p90, 2)} m, {len(errors)} frames)')
            report_clocks(n, h, j, check)
    finally:
        host.stop()
        joiner.stop()
        if failures:
            for player in (host, joiner):
                log(f'{player.role} said:\n{player.tail()}')
    return failures


def held(series, x):
    """What a series of (x, value) sorted by x showed at x: its last entry at or before x;
    None outside it."""
    around = bracket(series, x)
    return None if around is None else series[around[0]][1]


def gaps(host_round, join_round, value, running):
    """Client minus host, in ms, at each client frame of the race proper (past the intro)
    where both sides have the value: the host's being the one it showed at that moment of the
    machine's clock. Both change only in whole physics steps (~33 ms, every other frame), so
    a straight line between two host frames would invent values neither side showed."""
    host = [(l['w'], value(l)) for l in host_round if running(l)]
    out = []
    for l in join_round:
        if l['rc'] > 3000 and running(l):
            at = held(host, l['w'])
            if at is not None:
                out.append((value(l) - at) * 1000.0)
    return out


def summary(values):
    return (f'median {round(median(values))} ms, mean {round(sum(values) / len(values))}, '
            f'10% {round(percentile(values, 0.1))}, 90% {round(percentile(values, 0.9))} ({len(values)} frames)')


def report_clocks(n, host_round, join_round, check):
    """How far apart the two sides are at one moment of the machine's clock: the race clocks,
    and the two count-downs the host sends (the race timer, and the chase's escape count-down,
    which runs only while the racer is beyond the escape distance). The client sets each from
    the host's records less their age, then counts down with its own race. Also the count-down
    in race time (its end on the race clock, count-down + race clock): what the age
    compensation gives, free of frame timing."""
    race = gaps(host_round, join_round, lambda l: -l['rc'] / 1000.0, lambda l: True)
    log(f'     round {n}: race clocks host - client: {summary(race)}')
    starts = [next((l['w'] for l in r if l['rc'] > 0), None) for r in (host_round, join_round)]
    if None not in starts:
        log(f'     round {n}: the race clock started on the client {starts[1] - starts[0]} ms after the host')
    for name, key, running in (('race timer', 'timer', lambda l: 'timer' in l),
                               ('count-down', 'win', lambda l: bool(l.get('winrun')))):
        shown = gaps(host_round, join_round, lambda l: l[key], running)
        if len(shown) < COUNTDOWN_MIN_FRAMES:
            log(f'     round {n}: {name}: too few frames running on both sides to compare ({len(shown)})')
            continue
        ends = gaps(host_round, join_round, lambda l: l[key] + l['rc'] / 1000.0, running)
        log(f'     round {n}: {name} client - host: {summary(shown)}; its end in race time: '
            f'median {round(median(ends))} ms')
        check(abs(median(shown)) <= COUNTDOWN_BOUND_MS,
              f'round {n}: the client\'s {name} within {COUNTDOWN_BOUND_MS} ms of the host\'s '
              f'(median {round(median(shown))} ms)')


def in_lobby_together(player):
    """Connected and on the lobby page (after the connection was accepted)."""
    connected = False
    for line in player.lines():
        # The session's flow reaches its connected state on both sides (the joiner also hears
        # its acceptance, 1050; the host has no such message of its own).
        if line.get('k') == 'flow' and line.get('state') == 1:
            connected = True
        if connected and line.get('k') == 'screen' and line.get('id') == 40 and 'dialog' not in line:
            return True
    return False


LEAVE_SIGNALS = {'quit': signal.SIGTERM, 'vanish': signal.SIGSTOP, 'kill': signal.SIGKILL}


def scenario_leave(velmor, ttl, folder, who, how, when, early_join=False):
    """One player leaves (quit, vanish or kill) in the lobby or mid-race; the other is told
    within 12 s and is back on the two-player screens within 15 s of that, then ends with exit code 3."""
    failures = []
    check = checker(failures)

    host, joiner = start_pair(velmor, ttl, folder, 1, ('--event', EVENT), early_join)
    leaver, stayer = (host, joiner) if who == 'host' else (joiner, host)
    try:
        if when == 'race':
            ready = wait_until(lambda: in_race(stayer, 5000) or stayer.process.poll() is not None, RACE_SECONDS - 30)
            what = 'the race runs'
        else:
            ready = wait_until(lambda: in_lobby_together(stayer) or stayer.process.poll() is not None, 120)
            what = 'both are in the lobby'
        check(ready and stayer.process.poll() is None and leaver.process.poll() is None,
              f'{what} on the {stayer.role} side')
        if not ready or stayer.process.poll() is not None:
            return failures
        left = time.time() * 1000
        leaver.process.send_signal(LEAVE_SIGNALS[how])
        if how != 'vanish':
            try:
                leaver.process.wait(20)
            except subprocess.TimeoutExpired:
                pass

        def back_on_the_two_player_screens():
            # A two-player page without a dialog after the notice, or the race gone for the
            # front end's load that leads there.
            for line in stayer.lines():
                if line['w'] > left and ((line.get('k') == 'screen' and line.get('id') in (38, 39, 40) and
                                          'dialog' not in line) or line.get('k') == 'end'):
                    return line
            return None
        back = wait_until(back_on_the_two_player_screens, NOTICE_AFTER_LEAVE + BACK_AFTER_NOTICE + 10)
        lines = stayer.lines()
        notices = [l for l in lines if l.get('k') == 'screen' and l['w'] > left and 'dialog' in l]
        check(notices, f'the {stayer.role} showed a notice after the {leaver.role} went (' +
              '; '.join(l['dialog'] for l in notices[:3]) + ')')
        noticed = notices and (notices[0]['w'] - left) / 1000.0
        check(notices and noticed <= NOTICE_AFTER_LEAVE,
              f'the {stayer.role} showed it within {NOTICE_AFTER_LEAVE:.0f} s of the {leaver.role}\'s end '
              f'({noticed and round(noticed, 1)} s)')
        after = back and notices and (back['w'] - notices[0]['w']) / 1000.0
        check(back is not None and notices and after <= BACK_AFTER_NOTICE,
              f'the {stayer.role} is back on the two-player screens within {BACK_AFTER_NOTICE:.0f} s of the notice '
              f'({after and round(after, 1)} s)')
        try:
            stayer.process.wait(15)
        except subprocess.TimeoutExpired:
            pass
        check(stayer.process.returncode == 3, f'the {stayer.role} ends saying the session ended (exit code '
                                              f'{stayer.process.returncode}, 3 expected)')
    finally:
        if leaver.process.poll() is None:
            leaver.process.send_signal(signal.SIGCONT)
        host.stop()
        joiner.stop()
        if failures:
            log(f'{stayer.role} said:\n{stayer.tail()}')
    return failures


def scenario_host_lost(velmor, ttl, folder):
    return scenario_leave(velmor, ttl, folder, 'host', 'kill', 'race', early_join=True)


LEAVES = [f'leave-{who}-{how}-{when}' for when in ('lobby', 'race') for how in ('quit', 'vanish', 'kill')
          for who in ('host', 'join')]


STALL_PHASES = ('lobby', 'ready', 'loading', 'sync', 'countdown', 'race', 'results', 'rematch')
STALL_SECONDS = (1.0, 2.0, 2.5)
STALLS = [f'stall-{who}-{phase}-{seconds}' for phase in STALL_PHASES for who in ('host', 'join')
          for seconds in STALL_SECONDS]
# The stalled player's ready tap in the ready case, in frames after its lobby comes.
LATE_READY_FRAMES = 400


def flow_at(lines, index):
    """The session's flow state as of the line at index (-1 before any)."""
    for line in reversed(lines[:index + 1]):
        if line.get('k') == 'flow':
            return line['state']
    return -1


def stall_moment(phase, staller, other):
    """Whether the stalled player is at the phase's moment to be stopped."""
    lines = staller.lines()
    flow = flow_at(lines, len(lines) - 1)
    if phase == 'lobby':
        return in_lobby_together(staller) and in_lobby_together(other)
    if phase == 'ready':
        theirs = other.lines()
        return any(l.get('k') == 'screen' and l.get('dialog', '').startswith('Waiting for') and
                   flow_at(theirs, i) == 1 for i, l in enumerate(theirs))
    if phase == 'loading':
        return flow == 2
    if phase == 'sync':
        # The start gate's proceed has come (its second proceed signal since the race began to
        # load; the first may come before the start gate's flow line): the samples are going.
        gate = max((i for i, l in enumerate(lines) if l.get('k') == 'flow' and l['state'] in (2, 6)), default=None)
        return flow == 3 and gate is not None and \
            sum(1 for l in lines[gate:] if l.get('k') == 'net' and l.get('id') == 1056) >= 2
    if phase == 'countdown':
        return flow == 4 and not any(l.get('k') == 'inrace' for l in lines)
    if phase == 'race':
        return in_race(staller, 5000)
    if phase == 'results':
        return any(l.get('k') == 'result' for l in lines)
    return flow == 6  # rematch


def troubles(player, since):
    """What a player met after a moment and before its last race's results that a stall
    ridden out shows none of: failed synchronisations, a link reported bad, a peer removed, a
    pause resumed, a notice. (After the last results the run chooses the lobby and the
    session ends: the other's notice and the peer's removal are the normal end.)"""
    out = []
    lines = player.lines()
    results = [i for i, line in enumerate(lines) if line.get('k') == 'result']
    for i, line in enumerate(lines[:results[-1] + 1] if results else lines):
        if line['w'] <= since:
            continue
        kind = line.get('k')
        if kind == 'net' and line.get('id') in (1045, 1062):
            out.append(f'{line["id"]}')
        elif kind == 'net' and line.get('id') == 1051 and line.get('level', 0) != 0:
            out.append(f'1051/{line["level"]}')
        elif kind == 'resume':
            out.append('resume')
        elif kind == 'screen' and line.get('id') == 42 and flow_at(lines, i) == 4:
            out.append('pause')
        elif kind == 'screen' and 'dialog' in line and not line['dialog'].startswith(('Waiting for', 'Synchronising',
                                                                                         'Race again')):
            out.append(repr(line['dialog']))
    return out


WATCH_AFTER_STALL = 10.0  # seconds of the race watched after the last stall (stall-lobby-race)


def scenario_stall(velmor, ttl, folder, who, phases, seconds, watch=None):
    """One player is stopped (SIGSTOP) for some seconds at each of some moments of the session
    and continued (SIGCONT). Up to 2 s the session rides it out: no failed synchronisation, no
    link reported bad, no pause, no notice on either side after it. A longer stall may pause
    the race or show the link as bad, but the session goes on. Without `watch` both then race
    every round to its end and exit with 0; with it the race is watched for that many seconds
    after the last stall (both race clocks run on, and each shows the other's car where that
    side had it) and the players are stopped."""
    failures = []
    check = checker(failures)
    rounds = 2 if {'results', 'rematch'} & set(phases) else 1
    # The stalled player keeps the car it is given: a choice its stall put off would come
    # after the other's ready and withdraw it, as a changed car does. In the ready case it
    # readies some seconds late, so the other is ready and waits when it stalls.
    bundled = os.path.join(HERE, '..', 'data', 'published', 'multiplayer', f'{who}.timeline')
    path = os.path.join(folder, f'{who}-stalled.timeline')
    os.makedirs(folder, exist_ok=True)
    with open(bundled) as f:
        text = re.sub(r'^\d+\s+tap UI_BUTTON_LEFT_RIGHT_3/BTN_RIGHT.*$', '', f.read(), flags=re.M)
    if 'ready' in phases:
        text = re.sub(r'^\d+(\s+tap UI_BUTTON_MULTIPLAYER/BTN_OK)', f'{LATE_READY_FRAMES}\\1', text, flags=re.M)
    with open(path, 'w') as f:
        f.write(text)
    extra = ('--timeline', path)
    host_extra = ('--event', EVENT) + (extra if who == 'host' else ())
    host = Player(velmor, 'host', HOST, ttl, os.path.join(folder, 'host'), rounds, host_extra)
    wait_until(lambda: host.port() or host.process.poll() is not None, 60)
    joiner = Player(velmor, 'join', JOINER, ttl, os.path.join(folder, 'join'), rounds, extra if who == 'join' else ())
    staller, other = (host, joiner) if who == 'host' else (joiner, host)
    started = time.time()
    try:
        stopped = None
        for phase in phases:
            moment = wait_until(lambda: stall_moment(phase, staller, other) or
                                any(p.process.poll() is not None for p in (host, joiner)), RACE_SECONDS * rounds, 0.02)
            at_moment = moment and all(p.process.poll() is None for p in (host, joiner))
            check(at_moment, f'the {who} reached the {phase} with both running')
            if not at_moment:
                return failures
            stopped = stopped or time.time() * 1000
            staller.process.send_signal(signal.SIGSTOP)
            time.sleep(seconds)  # the stall itself: what the check is about, not a wait for an outcome
            staller.process.send_signal(signal.SIGCONT)
            continued = time.time() * 1000
            log(f'     ({who} stopped for {seconds} s in the {phase}, continued at {continued:.0f} ms)')
        if watch is None:
            deadline = started + RACE_SECONDS * rounds
            while any(p.process.poll() is None for p in (host, joiner)) and time.time() < deadline:
                time.sleep(0.2)
            for player in (host, joiner):
                running = player.process.poll() is None
                if running:
                    player.stop()
                check(not running and player.process.returncode == 0,
                      f'{player.role} raced {rounds} round(s) and ended with exit code 0 '
                      f'({"still running" if running else player.process.returncode})')
        else:
            # The race after the stall: both clocks run on, the cars follow each other.
            def watched():
                for player in (host, joiner):
                    races = rounds_of(player.lines())
                    if not races or not races[-1] or races[-1][-1]['w'] <= continued + watch * 1000:
                        return False
                return True
            wait_until(lambda: watched() or any(p.process.poll() is not None for p in (host, joiner)), watch * 3)
            check(all(p.process.poll() is None for p in (host, joiner)), 'both still race after the stall')
            late = {p.role: [l for l in (rounds_of(p.lines()) or [[]])[-1] if l['w'] > continued] for p in (host, joiner)}
            for player in (host, joiner):
                clocks = [l['rc'] for l in late[player.role]]
                ran = (clocks[-1] - clocks[0]) / 1000.0 if clocks else 0
                check(ran >= watch * 0.8, f'the {player.role}\'s race clock ran on after the stall ({round(ran, 1)} s '
                                          f'in {watch:.0f} s)')
            settled = {role: [l for l in lines if l['w'] > continued + 3000] for role, lines in late.items()}
            for sender, receiver, name in (('host', 'join', 'the client shows the host'),
                                           ('join', 'host', 'the host shows the client')):
                errors = peer_car_errors(settled[sender], settled[receiver])
                med = median(errors)
                check(errors and med <= PEER_CAR_METRES,
                      f'after the stall {name} within {PEER_CAR_METRES} m at 20 m/s '
                      f'(median {med and round(med, 2)} m, {len(errors)} frames)')
        met = {p.role: troubles(p, stopped) for p in (host, joiner)}
        summary_text = '; '.join(f'{role}: {", ".join(m) if m else "nothing"}' for role, m in met.items())
        if seconds <= 2.0:
            check(not met['host'] and not met['join'], f'ridden out: after the stall {summary_text}')
        else:
            log(f'     after the stall {summary_text}')
    finally:
        if staller.process.poll() is None:
            staller.process.send_signal(signal.SIGCONT)
        host.stop()
        joiner.stop()
        if failures:
            for player in (host, joiner):
                log(f'{player.role} said:\n{player.tail()}')
    return failures


def scenarios(velmor, which, ttl, folder):
    failures = []
    with Busy(BUSY):
        if which in ('race', 'all'):
            log('-- a race and a rematch, hostile records mid-race')
            failures += scenario_race(velmor, ttl, os.path.join(folder, 'race'))
        if which in ('host-lost', 'all'):
            log('-- the joiner asks as soon as the host is there; the host killed mid-race')
            failures += scenario_host_lost(velmor, ttl, os.path.join(folder, 'host-lost'))
        if which == 'stall-lobby-race':
            log('-- the host stalls for 2 s in the lobby and again mid-race')
            failures += scenario_stall(velmor, ttl, os.path.join(folder, which), 'host', ('lobby', 'race'), 2.0,
                                       watch=WATCH_AFTER_STALL)
        for name in STALLS:
            if which in (name, 'stalls'):
                _, who, phase, seconds = name.split('-')
                log(f'-- the {who} stalls for {seconds} s in the {phase}')
                failures += scenario_stall(velmor, ttl, os.path.join(folder, name), who, (phase,), float(seconds))
        for name in LEAVES:
            if which in (name, 'leave'):
                _, who, how, when = name.split('-')
                log(f'-- the {who} leaves ({how}) {"mid-race" if when == "race" else "in the lobby"}')
                failures += scenario_leave(velmor, ttl, os.path.join(folder, name), who, how, when)
    return failures


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        sys.exit(2)
    global BUSY
    velmor = os.path.abspath(args[0])
    which = args[1] if len(args) > 1 and not args[1].startswith('--') else 'all'
    if which not in ('race', 'host-lost', 'leave', 'stalls', 'stall-lobby-race', 'all') and which not in LEAVES + STALLS:
        print(f'unknown scenario {which}; they are race, host-lost, leave, all and {" ".join(LEAVES)}')
        sys.exit(2)
    BUSY = BUSY or '--busy' in args
    if BUSY:
        os.environ['TWO_PLAYER_BUSY'] = '1'  # the run inside the network namespace keeps it
    folder = None
    if '--output' in args:
        folder = os.path.abspath(args[args.index('--output') + 1])
    if folder is None:
        folder = tempfile.mkdtemp(prefix='velmor-two-player-')
    if os.environ.get('TWO_PLAYER_INSIDE') != '1':
        log(f'output: {folder}')
    mpnetwork.run_on_a_network('TWO_PLAYER_INSIDE', [os.path.abspath(__file__), velmor, which, '--output', folder],
                               lambda ttl: scenarios(velmor, which, ttl, folder), log, '239.255.77.79')


if __name__ == '__main__':
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()
