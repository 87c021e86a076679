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

# The program itself under AddressSanitizer with UndefinedBehaviorSanitizer and under
# ThreadSanitizer, each built in a folder of its own beside the build: the program alone, at
# -O1 (ThreadSanitizer at -O0, see cmake/Korv.cmake), with the game data and the tools this
# build made (KORV_DATA_BUILD), then started and ended in a handful of the ways a player does
# (scripts/sanitize-program.sh ci: a returning player's --frames 5, the main menu as a start
# screen, a signal and a window close while the menu loads, a second of a race, an unknown
# screen); any report fails. KORV_CI_SANITIZERS=off leaves them out.
# Both folders build from here on, side by side and at the idle priority (SCHED_IDLE): they
# take only the processor time that the checks and the tests below leave (a check on one
# thread, a test waiting on a window, two players racing in real time, the last tests' tail)
# and never slow them. Each logs to <folder>/ci.log, printed with the runs once the tests are
# done.
sanitizers=()
sanitizer_jobs=()
if [ "${KORV_CI_SANITIZERS:-on}" != off ]; then
    sanitizers=(asan tsan)
fi
sanitizer_build() {
    local kind="$1" flags
    if [ "$kind" = asan ]; then
        flags=(-DKORV_SANITIZE=ON -DKORV_TSAN=OFF)
    else
        flags=(-DKORV_SANITIZE=OFF -DKORV_TSAN=ON)
    fi
    KORV_BUILD_DIR="$build-$kind" ./scripts/configure.sh "${flags[@]}" -DKORV_BUILD_BENCHMARKS=OFF -DKORV_SANITIZER_OPTIMIZATION=-O0 \
        -DKORV_DATA_BUILD="$build" >/dev/null &&
        cmake --build "$build-$kind" --target velmor -j "$(nproc)"
}
# A build still running when this script ends (a check or a test failed) ends with it: each
# runs as a process group of its own (job control), in this script's session. A session of its
# own (setsid) would be a scheduling group of its own where the kernel groups each session's
# processes (autogroup): the builds would then take an equal share beside the tests whatever
# their priority.
stop_sanitizer_builds() {
    local job
    for job in "${sanitizer_jobs[@]}"; do
        kill -TERM -- "-$job" 2>/dev/null || true
    done
}
trap stop_sanitizer_builds EXIT
export -f sanitizer_build
set -m
for kind in "${sanitizers[@]}"; do
    mkdir -p "$build-$kind"
    echo "== $kind: building the program at the idle priority (log: $build-$kind/ci.log)"
    build="$build" kind="$kind" chrt --idle 0 bash -c 'sanitizer_build "$kind"' >"$build-$kind/ci.log" 2>&1 </dev/null &
    sanitizer_jobs+=($!)
done
set +m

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

# The sanitized programs' runs, one program at a time in each folder, the two folders side by
# side.
failed=()
run_jobs=()
for i in "${!sanitizers[@]}"; do
    kind="${sanitizers[$i]}"
    if ! wait "${sanitizer_jobs[$i]}"; then
        failed+=("$kind (build)")
        continue
    fi
    ./scripts/sanitize-program.sh "$build-$kind/bin/velmor" "$build-$kind/sanitized-ci" ci \
        >>"$build-$kind/ci.log" 2>&1 &
    run_jobs[$i]=$!
done
sanitizer_jobs=()
for i in "${!sanitizers[@]}"; do
    kind="${sanitizers[$i]}"
    if [ -n "${run_jobs[$i]:-}" ] && ! wait "${run_jobs[$i]}"; then
        failed+=("$kind")
    fi
    echo "== $kind:"
    cat "$build-$kind/ci.log"
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "== the sanitized program failed: ${failed[*]}"
    exit 1
fi
