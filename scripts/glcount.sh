#!/usr/bin/env bash
# Counts the GL draws of a drawn headless run and the pixels each changes (scripts/glcount.c,
# preloaded): draws and triangles a frame, draws changing no pixel, triangles in draws that
# change fewer pixels than they have triangles, triangles drawn with back-face culling off,
# pixels drawn over by a later draw of the frame, changes of the bound texture between draws.
# A measuring tool: every draw reads the framebuffer back, so the run is many times slower.
#
#   scripts/glcount.sh [--no-depth] [--skip N] [--last N] [--log FILE] [--out FILE] -- PROGRAM [ARGUMENTS...]
#
# --no-depth keeps the depth test off (a draw's pixels are then those it rasterises), --skip
# leaves the first N frames (the start-up screens) out, --last counts only the last N frames
# (a race's, without its loading screens), --log writes one line per draw, --out the summary
# (default: standard error).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
depth=0 skip=0 last=0 log="" out=""
while [ $# -gt 0 ]; do
    case "$1" in
    --no-depth) depth=1 ;;
    --skip) skip="$2"; shift ;;
    --last) last="$2"; shift ;;
    --log) log="$2"; shift ;;
    --out) out="$2"; shift ;;
    --) shift; break ;;
    *) echo "usage: $0 [--no-depth] [--skip N] [--last N] [--log FILE] [--out FILE] -- PROGRAM [ARGUMENTS...]" >&2; exit 2 ;;
    esac
    shift
done
[ $# -gt 0 ] || { echo "no program to run" >&2; exit 2; }
library="$(mktemp -d)/glcount.so"
trap 'rm -rf "$(dirname "$library")"' EXIT
cc -O2 -shared -fPIC -o "$library" "$top/scripts/glcount.c" -ldl
GLCOUNT_NODEPTH=$depth GLCOUNT_SKIP=$skip GLCOUNT_LAST=$last GLCOUNT_LOG="$log" GLCOUNT_OUT="$out" LD_PRELOAD="$library" "$@"
