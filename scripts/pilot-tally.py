#!/usr/bin/env python3
"""Races events undrawn on the autopilot over a range of seeds and tallies how the player did:
per event the wins, the takedowns (summed) and the races where its car had to be put back on
the road, with the seeds it lost on. For comparing two builds of the autopilot.

  pilot-tally.py PROGRAM OUTPUT FIRST-SEED LAST-SEED EVENT... [--jobs N]

Every race's results.json and log stay in OUTPUT/<event>/<seed>/ (its sound is removed).
"""
import argparse
import concurrent.futures
import json
import os
import subprocess


def race(program, output, event, seed):
    folder = os.path.join(output, event, str(seed))
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, SDL_AUDIODRIVER='dummy')
    with open(os.path.join(folder, 'log.txt'), 'w', encoding='utf-8') as log:
        # Bounded: an undrawn race takes a few seconds; a run still going after 15 minutes is stuck.
        code = subprocess.run([program, '--event', event, '--no-draw', '--seed', str(seed), '--size', '160x96',
                               '--output', folder], env=env, stdout=subprocess.DEVNULL, stderr=log,
                              timeout=900).returncode
    # The race's sound is not looked at, and hundreds of races' of it would fill the disk.
    for name in ('audio.wav', 'sound.jsonl'):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    with open(os.path.join(folder, 'log.txt'), encoding='utf-8') as log:
        put_back = log.read().count('put back on the road')
    try:
        with open(os.path.join(folder, 'results.json'), encoding='utf-8') as stream:
            results = json.load(stream)
    except (OSError, ValueError):
        return event, seed, code, None, 0, put_back
    player = next((car for car in results.get('cars', []) if car.get('player')), {})
    return event, seed, code, player.get('result'), results.get('takedowns') or 0, put_back


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('program')
    parser.add_argument('output')
    parser.add_argument('first', type=int)
    parser.add_argument('last', type=int)
    parser.add_argument('events', nargs='+')
    parser.add_argument('--jobs', type=int, default=6)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    jobs = [(event, seed) for event in args.events for seed in range(args.first, args.last + 1)]
    rows = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for event, seed, code, result, takedowns, put_back in pool.map(
                lambda job: race(program, args.output, *job), jobs):
            rows.setdefault(event, []).append((seed, code, result, takedowns, put_back))
    print(f"{'event':<32} {'wins':>9} {'takedowns':>9} {'put back':>8}  lost on seeds")
    for event in args.events:
        row = rows[event]
        wins = sum(1 for r in row if r[2] == 'win')
        lost = ' '.join(str(r[0]) + ('!' if r[1] != 0 else '') for r in row if r[2] != 'win')
        print(f"{event:<32} {wins:>4}/{len(row):<4} {sum(r[3] for r in row):>9} "
              f"{sum(1 for r in row if r[4]):>8}  {lost}")


if __name__ == '__main__':
    main()
