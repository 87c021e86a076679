#!/usr/bin/env bash
# Races every event a player can start to its end, headless on the autopilot at 1136x640, checks
# what a player sees and gets (the car in view, effects that never hide the road, no car through
# the world, the results by the mode's rules, nothing missing in the log), prints a table and
# writes a contact sheet per event.
#   scripts/race-audit.sh [OUTPUT-FOLDER] [EVENT...]     (default build/race-audit)
# A quick race whose career event is raced too runs undrawn (its results and log checked).
# KORV_AUDIT_JOBS sets how many races run at once (2), KORV_AUDIT_SECONDS shortens each race,
# KORV_AUDIT_SEED gives the races another seed (1).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORV_BUILD_DIR:-$top/build}"
output="${1:-$build/race-audit}"
shift || true
cmake --build "$build" --target velmor
extra=()
if [ -n "${KORV_AUDIT_SECONDS:-}" ]; then extra+=(--race-seconds "$KORV_AUDIT_SECONDS"); fi
if [ -n "${KORV_AUDIT_SEED:-}" ]; then extra+=(--seed "$KORV_AUDIT_SEED"); fi
exec python3 "$top/scripts/race_audit.py" "$build/bin/velmor" "$top/data/checks/absent-files.txt" "$output" \
  --jobs "${KORV_AUDIT_JOBS:-2}" ${extra[@]+"${extra[@]}"} "$@"
