#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
build="$(./scripts/configure.sh "$@")"
# The libraries stand in layers: none links a library of a higher area, none links in a cycle.
# CMake's link graph is kept for the second pass, which runs once the libraries are built: no
# library uses a symbol that only a library it does not link defines, and none includes a
# header of a higher area or of a library it does not link (by the compiler's record of what
# each file read).
./scripts/check-layers.py "$build" --keep-dot "$build/layer-links.dot"
cmake --build "$build"
./scripts/check-layers.py "$build" --dot "$build/layer-links.dot" --symbols --includes
# The C++ lines this change touches keep .clang-format's layout and pass .clang-tidy's checks
# (the script says what "this change" is; KORV_STYLE_BASE names another base).
./scripts/check-style.py "$build"
# Tests never play sound through the speakers: SDL's audio goes to its silent driver.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# Tests draw with Mesa's software rasteriser on the thread that calls GL: ctest already keeps
# every core busy, and handing each frame to a rasteriser thread costs about a fifth more CPU
# (the pixels are the same).
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600
# The program itself under AddressSanitizer with UndefinedBehaviorSanitizer and under
# ThreadSanitizer, each built (the program alone) in a folder of its own beside the build,
# started and ended in a handful of the ways a player does (scripts/sanitize-program.sh ci: a
# returning player's --frames 5, the main menu as a start screen, a signal and a window close
# while the menu loads, a second of a race, an unknown screen); any report fails.
# KORV_CI_SANITIZERS=off leaves them out.
if [ "${KORV_CI_SANITIZERS:-on}" != off ]; then
    for kind in asan tsan; do
        if [ "$kind" = asan ]; then
            flags=(-DKORV_SANITIZE=ON -DKORV_TSAN=OFF)
        else
            flags=(-DKORV_SANITIZE=OFF -DKORV_TSAN=ON)
        fi
        KORV_BUILD_DIR="$build-$kind" ./scripts/configure.sh "${flags[@]}" -DKORV_BUILD_BENCHMARKS=OFF >/dev/null
        cmake --build "$build-$kind" --target velmor
        ./scripts/sanitize-program.sh "$build-$kind/bin/velmor" "$build-$kind/sanitized-ci" ci
    done
fi
