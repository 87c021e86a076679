#!/usr/bin/env python3
"""The data build gives the same bytes every time: each generator of the game's data, run again
into fresh folders, writes every file exactly as the build wrote it.

  same_bytes.py SCRATCH RUN...

Each RUN is a generator's command line as the build runs it, its words joined by "|": the
program, then its arguments. Every argument that is an absolute path is a folder the generator
writes to; the run writes to a fresh folder below SCRATCH in its place, and every file it writes
there is compared with the file of the same name in the build's folder. Exit code 1 when a file
differs or is missing from the build, or a run fails or writes nothing.
"""
import filecmp
import os
import shutil
import subprocess
import sys


def main(scratch, runs):
    failures = []
    compared = 0
    shutil.rmtree(scratch, ignore_errors=True)
    for number, run in enumerate(runs):
        words = run.split('|')
        program, arguments = words[0], words[1:]
        name = os.path.basename(program) + ' ' + ' '.join(a for a in arguments if not os.path.isabs(a))
        fresh = {}
        command = [program]
        for k, argument in enumerate(arguments):
            if os.path.isabs(argument):
                folder = os.path.join(scratch, str(number), str(k))
                os.makedirs(folder)
                fresh[folder] = argument
                command.append(folder)
            else:
                command.append(argument)
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        if result.returncode != 0:
            failures.append(f'{name.strip()} failed ({result.returncode}): {result.stdout.decode(errors="replace")[-500:]}')
            continue
        written = 0
        for folder, built in fresh.items():
            for root, _, files in os.walk(folder):
                for file in sorted(files):
                    again = os.path.join(root, file)
                    relative = os.path.relpath(again, folder)
                    original = os.path.join(built, relative)
                    written += 1
                    if not os.path.isfile(original):
                        failures.append(f'{name.strip()}: {relative} is not in the build\'s {built}')
                    elif not filecmp.cmp(again, original, shallow=False):
                        failures.append(f'{name.strip()}: {relative} differs from the build\'s')
        if written == 0:
            failures.append(f'{name.strip()} wrote nothing')
        compared += written
    for failure in failures:
        print(failure)
    print(f'{len(runs)} generator runs, {compared} files written again; {len(failures)} problems')
    if not failures:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures or not runs else 0


if __name__ == '__main__':
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
