"""Headless runs of the program's races for the checks that race them: a run with documents of
its own (a new player), the events the program offers, and what a run's log names as missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# What a log says is missing, and what kind of thing it is.
MISSING = [
    (re.compile(r'cannot open (/published/\S+)'), 'file'),
    (re.compile(r'movie \S*?(/published/\S+) not found'), 'file'),
    (re.compile(r'no event (\S+) in the loaded projects'), 'sound event'),
    (re.compile(r'no category (\S+) in the loaded projects'), 'sound category'),
    (re.compile(r'(\S+ car\S* is not in the game description)'), 'car'),
    # A strict run (KORV_STRICT_TEXTS=1) names every text id drawn as the missing-text marker.
    (re.compile(r'text id (\S+) has no text'), 'text'),
]


def run(program, arguments, output, timeout):
    """The run's exit code (None when it did not end within timeout seconds) and its log."""
    documents = tempfile.mkdtemp(prefix='velmor-race-run-')
    environment = dict(os.environ, KORV_DOCUMENTS_DIR=documents, SDL_AUDIODRIVER='dummy', KORV_STRICT_TEXTS='1')
    try:
        done = subprocess.run([program, *arguments, '--output', output], env=environment, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=timeout)
        return done.returncode, done.stderr.decode('utf-8', errors='replace')
    except subprocess.TimeoutExpired as expired:
        return None, (expired.stderr or b'').decode('utf-8', errors='replace')
    finally:
        shutil.rmtree(documents, ignore_errors=True)


def known_events(program, output, checker):
    """The events the program offers, as its answer to an unknown one lists them."""
    code, log = run(program, ['--event', 'no_such_event', '--size', '16x8'], os.path.join(output, 'list'), 300)
    match = re.search(r'the events are: (.*)', log)
    if code != 2 or not match:
        sys.exit(f'{checker}: the program listed no events (code {code}):\n{log}')
    return match.group(1).split()


def missing_in_log(log, absent):
    """(kind, what) for everything the log names as missing, but for files the list of absent
    files has."""
    found = []
    for pattern, kind in MISSING:
        for match in pattern.finditer(log):
            if kind == 'file' and match.group(1) in absent:
                continue
            found.append((kind, match.group(1)))
    return found


def refused_for_absent_data(log, absent):
    """Whether a refused load names a track or an environment the sample data does not have."""
    return any(p.startswith(('/published/tracks/', '/published/environments/')) and 'cannot open ' + p in log
               for p in absent)
