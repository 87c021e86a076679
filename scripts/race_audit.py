#!/usr/bin/env python3
"""Races every event a player can start, headless on the autopilot at 1136x640, and checks what
a player would see and get:

- in every chase-camera frame of the race the player's car is drawn (the frame drawn again
  without it differs in at least 1 % of its pixels);
- the smoke, sparks and fire never change more than a quarter of the screen for longer than
  0.5 s (the frame drawn again without them);
- no car in play falls below the track's lowest ground, and a full race reaches its results;
- results.json keeps the mode's rules: places 1..N in a ranked race with exactly its first
  place winning, the player's rating agreeing with its place, its result or (eliminator) the
  laps it led, and the results
  screen showing the bounty the race awarded;
- the log names no missing car, file, sound or text (a text id drawn as the missing-text
  marker: the races run strict, KORV_STRICT_TEXTS=1).

It prints a table (completed, the player's place, race time, bounty, takedowns, the share of
chase frames with the car visible, the largest share of the screen the effects took) and writes
a contact sheet per event (start, quarter, half, three quarters, results) into the output
folder: <output>/<event>.png.

  race_audit.py PROGRAM ABSENT-FILES OUTPUT [--race-seconds S] [--jobs N] [--seed N] [--share K/N] [EVENT...]

Without events it races every event the program offers (the careers' events, the quick-race
list's and the tutorial). A quick race differs from its career event only in its results: when
both are raced, the quick race runs undrawn (--no-draw, the same race in a fraction of the time)
and only its results and its log are checked, its career event's frames standing for both.
--race-seconds shortens every race (CI); a shortened race need not reach its results, and the
quick races are then left out. Every race runs with the same seed (--seed, 1 by default), so the
autopilot drives each event the same way every time and a run's verdict does not depend on the
luck of the draw. --share K/N races only the K-th of N shares of the events (every N-th one
from the K-th on), so that N runs, one a process each, race them all. Exit code 1 when any
check fails.
"""
import argparse
import concurrent.futures
import glob
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'checks'))
from published_files import read_absent_files  # noqa: E402
from race_runs import known_events, missing_in_log, refused_for_absent_data, run  # noqa: E402

SIZE = '1136x640'
AUDIT_EVERY = 6       # frames between measurements (96 ms of race)
FRAME_EVERY = 30      # frames between the pictures the contact sheet picks from
CAR_SHARE = 0.01      # the least share of the screen the player's car takes in a chase frame
EFFECTS_SHARE = 0.25  # the most the effects may take ...
EFFECTS_MS = 500      # ... for longer than this


def read_jsonl(path):
    lines = []
    if os.path.exists(path):
        with open(path, encoding='utf-8') as stream:
            for line in stream:
                line = line.strip()
                if line:
                    lines.append(json.loads(line))
    return lines


def effects_cover(samples):
    """The longest stretch (ms) in which the effects took more than EFFECTS_SHARE, and the
    largest share they took."""
    longest, start, largest = 0, None, 0.0
    for sample in samples:
        share = sample.get('effects') or 0.0
        largest = max(largest, share)
        if share > EFFECTS_SHARE:
            start = sample['race_ms'] if start is None else start
            longest = max(longest, sample['race_ms'] - start)
        else:
            start = None
    return longest, largest


def results_problems(results, shortened):
    """What breaks the mode's rules in results.json."""
    found = []
    cars = results.get('cars', [])
    player = next((car for car in cars if car.get('player')), None)
    if player is None:
        return ['results.json names no player car']
    if not results.get('completed'):
        if not shortened:
            found.append('the race did not reach its results')
        return found
    places = sorted(car['place'] for car in cars if 'place' in car)
    winners = [car for car in cars if car.get('result') == 'win']
    if places:
        if places != list(range(1, len(places) + 1)):
            found.append(f'places {places} are not 1..{len(places)}')
        ranked_winners = [car for car in winners if 'place' in car]
        if any(car.get('place') != 1 for car in ranked_winners):
            found.append('a car wins from a place other than the first')
        if len(ranked_winners) > 1:
            found.append(f'{len(ranked_winners)} cars win a ranked race')
        if 'laps_led' in player:
            # An eliminator rates the last car left by the laps it led: 3 or more gold, 2
            # silver, 1 bronze, none no medal; the cars knocked out before are not rated.
            if player.get('result') == 'win':
                expected = 3 - min(player['laps_led'], 3)
                if player.get('rating') != expected:
                    found.append(f"the player led {player['laps_led']} laps but is rated {player.get('rating')}")
        elif player.get('result') in ('win', 'finished') and 'place' in player:
            expected = min(player['place'] - 1, 3)
            if player.get('rating') != expected:
                found.append(f"the player placed {player['place']} but is rated {player.get('rating')}")
    else:
        with_result = [car for car in cars if car.get('result') is not None]
        if len(with_result) > 1 and len(winners) == len(with_result):
            found.append('every car wins')
    if player.get('result') == 'loss' and player.get('rating', 3) != 3:
        found.append(f"the player lost but is rated {player.get('rating')}")
    if player.get('result') == 'win' and player.get('rating', 0) not in (0, 1, 2):
        found.append(f"the player won but is rated {player.get('rating')}")
    # The tutorial ends when its last prompt is done, without a result.
    if player.get('result') is None and results.get('event') != 'tutorial':
        found.append('the player has no result')
    screen = results.get('results_screen')
    if screen is None:
        found.append('no results screen')
    elif screen.get('bounty') != results.get('bounty'):
        found.append(f"the results screen shows a bounty of {screen.get('bounty')}, the race awarded {results.get('bounty')}")
    return found


def contact_sheet(folder, sheet, samples):
    """Start, quarter, half, three quarters and the last frame (the results) side by side."""
    # The race's own frames: from the first measured frame of the race on (not the loading).
    first = next((s['frame'] for s in samples if s.get('race_ms', 0) > 0), 0)
    frames = sorted(f for f in glob.glob(os.path.join(folder, 'frame-*.png'))
                    if int(re.search(r'frame-(\d+)', f).group(1)) >= first)
    last = os.path.join(folder, 'last-frame.png')
    if not frames and not os.path.exists(last):
        return False
    picks = [frames[min(int(len(frames) * k / 4), len(frames) - 1)] for k in range(4)] if frames else []
    if os.path.exists(last):
        picks.append(last)
    labels = ['start', 'quarter', 'half', 'three quarters', 'results'][-len(picks):] if len(picks) < 5 else \
        ['start', 'quarter', 'half', 'three quarters', 'results']
    command = ['montage']
    for label, pick in zip(labels, picks):
        command += ['-label', label, pick]
    command += ['-tile', f'{len(picks)}x1', '-geometry', '568x320+4+4', '-pointsize', '18', sheet]
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.exists(sheet)


def results_row(folder, row, code, race_seconds):
    """The row's figures from the run's results.json, and what breaks the mode's rules there."""
    results_path = os.path.join(folder, 'results.json')
    if os.path.exists(results_path):
        with open(results_path, encoding='utf-8') as stream:
            results = json.load(stream)
        player = next((car for car in results.get('cars', []) if car.get('player')), {})
        row.update(completed=results.get('completed'), place=player.get('place'), result=player.get('result'),
                   rating=player.get('rating'), time=results.get('race_ms', 0) / 1000, bounty=results.get('bounty'),
                   takedowns=results.get('takedowns'))
        row['problems'] += results_problems(results, bool(race_seconds))
    elif code == 0:
        row['problems'].append('no results.json')
    return row


def audit_event(program, listed, output, event, race_seconds, seed, drawn=True):
    folder = os.path.join(output, event.replace(':', '_'))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder, exist_ok=True)
    arguments = ['--event', event, '--size', SIZE, '--seed', str(seed)]
    arguments += ['--audit', str(AUDIT_EVERY), '--every', str(FRAME_EVERY)] if drawn else ['--no-draw']
    if race_seconds:
        arguments += ['--race-seconds', str(race_seconds)]
    # The longest career race runs a few minutes of race time; software rendering takes longer.
    code, log = run(program, arguments, folder, 3600 if not race_seconds else 900)
    with open(os.path.join(folder, 'log.txt'), 'w', encoding='utf-8') as stream:
        stream.write(log)
    row = {'event': event, 'problems': [], 'loaded': True}
    if code == 1 and refused_for_absent_data(log, listed):
        row['loaded'] = False
        return row
    if code is None:
        row['problems'].append('did not end in time')
    elif code != 0:
        row['problems'].append(f'ended with code {code}')
    row['problems'] += [f'{kind} {what} is missing' for kind, what in missing_in_log(log, listed)]

    if not drawn:
        return results_row(folder, row, code, race_seconds)
    lines = read_jsonl(os.path.join(folder, 'audit.jsonl'))
    low = lines[0].get('track_low') if lines else None
    samples = [line for line in lines if 'frame' in line]
    # From the race clock's first step on (the loading screen may still fade out before it).
    racing = [s for s in samples if s.get('racing') and s.get('race_ms', 0) > 0]
    chase = [s for s in racing if s.get('chase')]
    visible = [s for s in chase if (s.get('car') or 0.0) >= CAR_SHARE]
    row['car_visible'] = len(visible) / len(chase) if chase else None
    if not racing:
        row['problems'].append('no race frame was measured')
    elif not chase:
        row['problems'].append('no frame of the race was seen through the chase camera')
    elif len(visible) < len(chase):
        first = next(s for s in chase if (s.get('car') or 0.0) < CAR_SHARE)
        row['problems'].append(f"the player's car is not drawn in {len(chase) - len(visible)} of {len(chase)} chase "
                               f"frames (first at {first['race_ms'] / 1000:.1f} s)")
    longest, largest = effects_cover(samples)
    row['effects'] = largest
    if longest > EFFECTS_MS:
        row['problems'].append(f'the effects cover more than a quarter of the screen for {longest / 1000:.1f} s')
    below = [s for s in samples if s.get('cars_below')]
    if below:
        row['problems'].append(f"a car fell below the track's lowest ground ({low}) at {below[0]['race_ms'] / 1000:.1f} s")

    results_row(folder, row, code, race_seconds)
    sheet = os.path.join(output, event.replace(':', '_') + '.png')
    if os.path.exists(sheet):
        os.remove(sheet)
    if not contact_sheet(folder, sheet, samples):
        row['problems'].append('no frames for a contact sheet')
    return row


def cell(value, form='{}'):
    return '-' if value is None else form.format(value)


def print_table(rows):
    header = f"{'event':34} {'done':5} {'place':5} {'result':8} {'time s':>7} {'bounty':>7} {'tkdn':>4} {'car %':>6} " \
             f"{'fx %':>5}  problems"
    print(header)
    print('-' * len(header))
    for row in rows:
        if not row['loaded']:
            print(f"{row['event']:34} not loaded: its track is not in the data")
            continue
        print(f"{row['event']:34} {cell(row.get('completed')):5} {cell(row.get('place')):5} {cell(row.get('result')):8} "
              f"{cell(row.get('time'), '{:.1f}'):>7} {cell(row.get('bounty')):>7} {cell(row.get('takedowns')):>4} "
              f"{cell(None if row.get('car_visible') is None else 100 * row['car_visible'], '{:.0f}'):>6} "
              f"{cell(None if row.get('effects') is None else 100 * row['effects'], '{:.0f}'):>5}  "
              f"{'; '.join(row['problems']) or 'ok'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('program')
    parser.add_argument('absent')
    parser.add_argument('output')
    parser.add_argument('--race-seconds', type=float, default=0)
    parser.add_argument('--jobs', type=int, default=2)
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--share', default='1/1', help='K/N: the K-th of N shares of the events')
    parser.add_argument('events', nargs='*')
    options = parser.parse_intermixed_args()
    listed = set(read_absent_files(options.absent))
    os.makedirs(options.output, exist_ok=True)
    events = options.events or known_events(options.program, options.output, 'race_audit')
    if options.race_seconds and not options.events:
        # A shortened race reaches no results, and a quick race differs from its career event
        # only in them: the career's run stands for both.
        events = [e for e in events if not (e.startswith('quick:') and e[len('quick:'):] in events)]
    def drawn(event):
        return not (event.startswith('quick:') and event[len('quick:'):] in events)

    share = re.fullmatch(r'(\d+)/(\d+)', options.share)
    if not share or not 1 <= int(share.group(1)) <= int(share.group(2)):
        parser.error(f'--share {options.share}: K/N with 1 <= K <= N')
    shared = events[int(share.group(1)) - 1::int(share.group(2))]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        rows = list(pool.map(lambda event: audit_event(options.program, listed, options.output, event,
                                                       options.race_seconds, options.seed, drawn(event)), shared))
    print_table(rows)
    failed = [row for row in rows if row['problems']]
    print(f"\n{len(rows)} events, {sum(1 for r in rows if not r['loaded'])} not loaded, {len(failed)} with problems; "
          f"contact sheets in {options.output}")
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
