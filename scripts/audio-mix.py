#!/usr/bin/env python3
"""Reads the mix a headless run wrote (its audio.wav) and says how it sounds by numbers: the
samples at full scale (clipped), the peak, the loudness (RMS in dBFS, over the whole file and
over the tenths of a second that are not silent), and how far the two channels part: the
tenths of a second where left and right differ by more than 1 dB, and the widest such
difference.

  audio-mix.py WAV... [--check]
  audio-mix.py --race PROGRAM EVENT SECONDS OUTPUT [--check]

With --race it first races the event headless and undrawn for that many seconds of race (seed
1) into OUTPUT and reads the audio.wav it wrote. With --check it fails (exit code 1) when a
file has a sample at full scale, or when its channels never part although something is heard,
that is when the mix clips or is mono.
"""
import argparse
import array
import math
import os
import subprocess
import sys
import wave

FULL_SCALE = 32767
# A tenth of a second at 44.1 kHz: long enough to hold a few periods of an engine's lowest note.
WINDOW = 4410
# Windows quieter than this (-60 dBFS) are silence: their side difference means nothing.
SILENCE = FULL_SCALE * 0.001
# A side louder than the other by this many dB counts as off-centre.
APART_DB = 1.0


def db(value):
    return 20.0 * math.log10(value / FULL_SCALE) if value > 0 else float('-inf')


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values)) if values else 0.0


def measure(path):
    with wave.open(path, 'rb') as stream:
        channels = stream.getnchannels()
        if stream.getsampwidth() != 2:
            raise ValueError(f'{path}: not 16-bit PCM')
        samples = array.array('h', stream.readframes(stream.getnframes()))
    if sys.byteorder != 'little':
        samples.byteswap()
    left = samples[0::channels]
    right = samples[1::channels] if channels > 1 else left
    figures = {
        'path': path,
        'channels': channels,
        'seconds': len(left) / 44100.0,
        'clipped': sum(1 for s in samples if s >= FULL_SCALE or s <= -FULL_SCALE),
        'peak_dbfs': db(max((abs(s) for s in samples), default=0)),
        'rms_dbfs': db(rms(samples)),
    }
    heard = []
    apart = 0
    widest = 0.0
    for start in range(0, len(left) - WINDOW + 1, WINDOW):
        l = rms(left[start:start + WINDOW])
        r = rms(right[start:start + WINDOW])
        if max(l, r) < SILENCE:
            continue
        heard.append((l * l + r * r) / 2.0)
        difference = abs(db(max(l, 1e-9)) - db(max(r, 1e-9)))
        widest = max(widest, difference)
        apart += difference > APART_DB
    figures['heard_windows'] = len(heard)
    figures['heard_rms_dbfs'] = db(math.sqrt(sum(heard) / len(heard))) if heard else float('-inf')
    figures['apart_windows'] = apart
    figures['widest_db'] = widest
    return figures


def race(program, event, seconds, output):
    os.makedirs(output, exist_ok=True)
    env = dict(os.environ, SDL_AUDIODRIVER='dummy')
    command = [program, '--event', event, '--no-draw', '--seed', '1', '--race-seconds', seconds, '--output', output]
    print(' '.join(command), flush=True)
    # Bounded: an undrawn minute of race takes well under a minute; one still going after 15 is stuck.
    with open(os.path.join(output, 'log.txt'), 'w', encoding='utf-8') as log:
        code = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=log, timeout=900).returncode
    if code != 0:
        raise RuntimeError(f'{event}: the program ended with code {code} (see {output}/log.txt)')
    return os.path.join(output, 'audio.wav')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('wav', nargs='*')
    parser.add_argument('--race', nargs=4, metavar=('PROGRAM', 'EVENT', 'SECONDS', 'OUTPUT'))
    parser.add_argument('--check', action='store_true', help='fail when a mix clips or is mono')
    args = parser.parse_args()
    paths = list(args.wav)
    if args.race:
        try:
            paths.append(race(*args.race))
        except (OSError, RuntimeError, subprocess.TimeoutExpired) as error:
            print(f'FAIL {error}')
            return 1
    if not paths:
        parser.error('no WAV to read')
    failed = False
    for path in paths:
        f = measure(path)
        print(f"{f['path']}: {f['channels']} channels, {f['seconds']:.1f} s, {f['clipped']} samples at full scale, "
              f"peak {f['peak_dbfs']:.2f} dBFS, RMS {f['rms_dbfs']:.2f} dBFS ({f['heard_rms_dbfs']:.2f} dBFS over "
              f"{f['heard_windows']} heard tenths), left and right {APART_DB:g} dB apart in {f['apart_windows']} "
              f"tenths (at most {f['widest_db']:.1f} dB)")
        if not args.check:
            continue
        if f['clipped']:
            print(f"FAIL {path}: the mix clips ({f['clipped']} samples at full scale)")
            failed = True
        if f['channels'] != 2 or (f['heard_windows'] and not f['apart_windows']):
            print(f'FAIL {path}: the mix is mono (its channels never part)')
            failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
