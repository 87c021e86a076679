#!/usr/bin/env bash
# The screen gallery: every screen of the game, headless at 1136x640 and 960x640, in English and
# German, from every save state, as PNGs with one contact sheet per language and size, and the
# checks over them (missing texts, texts out of their boxes, small or faint labels, empty
# panels). usage: scripts/screens.sh [--quick] [OUT]   (default OUT: build/screens)
# KORV_BUILD_DIR chooses the build folder (default build/); the program must be built.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORV_BUILD_DIR:-$top/build}"
quick=()
if [ "${1:-}" = "--quick" ]; then quick=(--quick); shift; fi
out="${1:-$build/screens}"
exec python3 "$top/scripts/screens.py" "$build/bin/velmor" "$out" "${quick[@]}" --jobs "${KORV_SCREENS_JOBS:-3}"
