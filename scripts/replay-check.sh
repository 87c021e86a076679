#!/usr/bin/env bash
# Races one event twice from one input timeline and seed, in two separate processes, the first
# drawn and the second with nothing drawn (--no-draw), and fails on any difference in the
# per-substep hashes of the cars' transforms or in the results: a replay repeats, and what is
# drawn never changes what happens.
# usage: scripts/replay-check.sh PROGRAM EVENT TIMELINE RACE_SECONDS WORK_DIR [SEED]
set -euo pipefail
program="$1"; event="$2"; timeline="$3"; seconds="$4"; work="$5"; seed="${6:-7}"
rm -rf "$work"; mkdir -p "$work"
for run in a b; do
  draw=()
  [ "$run" = b ] && draw=(--no-draw)
  # Each run starts from a fresh save, as the other does.
  mkdir -p "$work/$run-documents" "$work/$run-caches"
  if ! KORV_DOCUMENTS_DIR="$work/$run-documents" KORV_CACHES_DIR="$work/$run-caches" SDL_AUDIODRIVER=dummy \
       "$program" --event "$event" --replay "$timeline" --seed "$seed" --race-seconds "$seconds" \
       --size 160x96 "${draw[@]}" --output "$work/$run" >"$work/$run.txt" 2>"$work/$run.err"; then
    echo "replay-check: run $run of $event failed:"; tail -n 20 "$work/$run.err"; exit 1
  fi
  grep -E '^(substep|results) ' "$work/$run.txt" >"$work/$run.replay" || true
done
substeps=$(grep -c '^substep ' "$work/a.replay" || true)
if [ "$substeps" -eq 0 ] || ! grep -q '^results ' "$work/a.replay"; then
  echo "replay-check: $event printed no substeps or no results"; exit 1
fi
if ! cmp -s "$work/a.replay" "$work/b.replay"; then
  echo "replay-check: $event differs between two runs of the same replay (the second undrawn):"
  diff -u "$work/a.replay" "$work/b.replay" | head -n 20 || true
  exit 1
fi
echo "replay-check: $event repeated $substeps substeps and its results, drawn and undrawn"
