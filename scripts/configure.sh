#!/usr/bin/env bash
# Configures the build tree (build/ by default) with Ninja; extra arguments go to CMake.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORV_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KORV_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
echo "$build"
