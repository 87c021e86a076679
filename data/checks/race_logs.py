#!/usr/bin/env python3
"""Every race the game offers finds its data: each event of the program's list raced headless
for a few seconds, and a new player's first start (the cop tutorial's race), log no file below
"/published" that cannot be opened, no sound event or category that no project has, no car
that the game description lacks and no text id drawn without a text (the runs are strict,
KORV_STRICT_TEXTS=1), but for the files that data/checks/absent-files.txt lists. An event that
does not load must name a listed track or environment; every other run ends with code 0.

  race_logs.py PROGRAM ABSENT-FILES OUTPUT-FOLDER [--first-start] [EVENT...]

Without events it races every event the program knows. --first-start runs only the new player's
first start: CTest's race audit already races every event with these same log checks.
"""
import os
import sys

from published_files import read_absent_files
from race_runs import known_events, missing_in_log, refused_for_absent_data, run

# Long enough for the intros' voice lines, which start with the race.
RACE_SECONDS = '4'
RUN_TIMEOUT = 300


def problems_of(name, code, log, listed, may_refuse):
    found = [f'{name}: {kind} {what} is missing' for kind, what in missing_in_log(log, listed)]
    if code is None:
        found.append(f'{name}: did not end within {RUN_TIMEOUT} s')
    elif code == 1 and may_refuse:
        if not refused_for_absent_data(log, listed):
            found.append(f'{name}: did not load, and names no track or environment known to be absent')
    elif code != 0:
        found.append(f'{name}: ended with code {code}')
    return sorted(set(found))


def main(program, absent, output, events, first_start_only):
    listed = set(read_absent_files(absent))
    os.makedirs(output, exist_ok=True)
    runs = [] if first_start_only else [
        (event, ['--event', event, '--race-seconds', RACE_SECONDS, '--size', '160x96'], True)
        for event in (events or known_events(program, output, 'race_logs'))]
    # No save yet: the terms, then the cop tutorial's race, skipped from the pause screen.
    runs.append(('first start', [], False))
    failures = []
    for name, arguments, may_refuse in runs:
        code, log = run(program, arguments, os.path.join(output, name.replace(' ', '-')), RUN_TIMEOUT)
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
    rest = sys.argv[4:]
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], [a for a in rest if a != '--first-start'],
                  '--first-start' in rest))
