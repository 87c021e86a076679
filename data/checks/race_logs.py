#!/usr/bin/env python3
"""Every race the game offers finds its data: each event of the program's list raced headless
for a few seconds, and a new player's first start (the cop tutorial's race), log no file below
"/published" that cannot be opened and no sound event or category that no project has, but for
the files that data/checks/absent-files.txt lists. An event that does not load must name a
listed track or environment; every other run ends with code 0.

  race_logs.py PROGRAM ABSENT-FILES OUTPUT-FOLDER [EVENT...]

Without events it races every event the program knows.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from published_files import read_absent_files

# Long enough for the intros' voice lines, which start with the race.
RACE_SECONDS = '4'
PROBLEMS = [
    (re.compile(r'cannot open (/published/\S+)'), 'file'),
    (re.compile(r'movie \S*?(/published/\S+) not found'), 'file'),
    (re.compile(r'no event (\S+) in the loaded projects'), 'sound event'),
    (re.compile(r'no category (\S+) in the loaded projects'), 'sound category'),
]


def run(program, arguments, output):
    """The run's exit code and its log, with documents of its own (a new player)."""
    documents = tempfile.mkdtemp(prefix='velmor-race-logs-')
    environment = dict(os.environ, KORV_DOCUMENTS_DIR=documents, SDL_AUDIODRIVER='dummy')
    try:
        done = subprocess.run([program, *arguments, '--output', output], env=environment, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=300)
        return done.returncode, done.stderr.decode('utf-8', errors='replace')
    except subprocess.TimeoutExpired as expired:
        return None, (expired.stderr or b'').decode('utf-8', errors='replace')
    finally:
        shutil.rmtree(documents, ignore_errors=True)


def known_events(program, output):
    code, log = run(program, ['--event', 'no_such_event', '--size', '16x8'], os.path.join(output, 'list'))
    match = re.search(r'the events are: (.*)', log)
    if code != 2 or not match:
        sys.exit(f'race_logs: the program listed no events (code {code}):\n{log}')
    return match.group(1).split()


def problems_of(name, code, log, listed, may_refuse):
    found = []
    for pattern, kind in PROBLEMS:
        for match in pattern.finditer(log):
            what = match.group(1)
            if kind == 'file' and what in listed:
                continue
            found.append(f'{name}: {kind} {what} is missing')
    if code is None:
        found.append(f'{name}: did not end within 300 s')
    elif code == 1 and may_refuse:
        refused_for = [p for p in listed if p.startswith(('/published/tracks/', '/published/environments/'))
                       and 'cannot open ' + p in log]
        if not refused_for:
            found.append(f'{name}: did not load, and names no track or environment known to be absent')
    elif code != 0:
        found.append(f'{name}: ended with code {code}')
    return sorted(set(found))


def main(program, absent, output, events):
    listed = set(read_absent_files(absent))
    os.makedirs(output, exist_ok=True)
    runs = [(event, ['--event', event, '--race-seconds', RACE_SECONDS, '--size', '160x96'], True)
            for event in (events or known_events(program, output))]
    # No save yet: the terms, then the cop tutorial's race, skipped from the pause screen.
    runs.append(('first start', [], False))
    failures = []
    for name, arguments, may_refuse in runs:
        code, log = run(program, arguments, os.path.join(output, name.replace(' ', '-')))
        found = problems_of(name, code, log, listed, may_refuse)
        print(f'{name}: code {code}, {len(found)} problems', flush=True)
        failures.extend(found)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    if len(sys.argv) < 4:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]))
