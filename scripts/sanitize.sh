#!/usr/bin/env bash
# Runs the front end's menu, results and showroom tests and the game data's (the save game and
# its writer thread) under AddressSanitizer with UndefinedBehaviorSanitizer, then under
# ThreadSanitizer (the showroom loader and the event pages' preload run on worker threads). The
# thread run adds the loader tests: the loading screen's worker, the base every world loader
# shares and the event's own loader. Each then runs the program itself in every way it is
# started (scripts/sanitize-program.sh, full: the walk, every event, the error exits, odd
# player files, the window under Xvfb, two players); KORV_SANITIZE_PROGRAM=short runs the
# short version (as the CTest velmor_sanitized_runs of a sanitizer build does), =off none.
#
#   scripts/sanitize.sh [asan|tsan|all]        (default: all)
#
# Each sanitizer has a build folder of its own (KORV_SANITIZE_DIR, default build-sanitize, with
# "-asan" or "-tsan" added), so that running one never rebuilds the other's from scratch; only
# the test programs below and what they need are built. Any sanitizer report fails the run;
# the last lines say which program reported.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build_base="${KORV_SANITIZE_DIR:-$top/build-sanitize}"
jobs="${KORV_JOBS:-4}"
mode="${1:-all}"
program_mode="${KORV_SANITIZE_PROGRAM:-full}"
tests=(velmor_menus_tests velmor_results_tests velmor_showroom_tests velmor_showroom_frame_tests velmor_gamedata_tests)
thread_tests=(velmor_ui_tests velmor_layers_tests velmor_event_tests)

case "$mode" in
asan | tsan | all) ;;
*)
    echo "usage: $0 [asan|tsan|all]" >&2
    exit 2
    ;;
esac

failed=()

# run <asan|tsan>: configures, builds and runs every test program; failures are collected.
run() {
    local kind="$1" flags programs=("${tests[@]}")
    local build="$build_base-$kind"
    if [ "$kind" = asan ]; then
        flags=(-DKORV_SANITIZE=ON -DKORV_TSAN=OFF)
    else
        flags=(-DKORV_SANITIZE=OFF -DKORV_TSAN=ON)
        programs+=("${thread_tests[@]}")
    fi
    echo "== $kind: configuring $build"
    KORV_BUILD_DIR="$build" "$top/scripts/configure.sh" "${flags[@]}" -DKORV_BUILD_BENCHMARKS=OFF >/dev/null || {
        failed+=("$kind: configure")
        return
    }
    echo "== $kind: building ${programs[*]} velmor"
    if ! cmake --build "$build" -j "$jobs" --target "${programs[@]}" velmor >"$build/sanitize-$kind-build.log" 2>&1; then
        tail -30 "$build/sanitize-$kind-build.log"
        failed+=("$kind: build")
        return
    fi
    local t log
    for t in "${programs[@]}"; do
        log="$build/sanitize-$kind-$t.log"
        echo "== $kind: $t (log: $log)"
        # The tests find the game data and their fixtures through the build folder.
        # LP_NUM_THREADS=0: Mesa's software renderer draws on the thread that calls GL instead
        # of its own workers, which ThreadSanitizer cannot see into (their teardown is reported
        # as a race otherwise). With it no suppression should match; any that does is listed.
        (
            cd "$build" || exit 1
            ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1" \
                UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
                TSAN_OPTIONS="suppressions=$top/cmake/tsan.supp:print_suppressions=1:halt_on_error=0:exitcode=66:second_deadlock_stack=1" \
                LP_NUM_THREADS=0 SDL_AUDIODRIVER=dummy "$build/bin/$t" --gtest_brief=1
        ) >"$log" 2>&1
        local rc=$?
        grep -E "^\[  (PASSED|FAILED)  \]|tests? ran" "$log" | tail -3
        grep -A8 "ThreadSanitizer: Matched" "$log"
        if [ $rc -ne 0 ] || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|WARNING: ThreadSanitizer|runtime error:" "$log"; then
            grep -E -m5 "ERROR: (AddressSanitizer|LeakSanitizer)|WARNING: ThreadSanitizer|runtime error:|FAILED" "$log"
            failed+=("$kind: $t")
        fi
    done
    if [ "$program_mode" != off ]; then
        "$top/scripts/sanitize-program.sh" "$build/bin/velmor" "$build/sanitize-$kind-program" "$program_mode" ||
            failed+=("$kind: the program")
    fi
}

[ "$mode" = tsan ] || run asan
[ "$mode" = asan ] || run tsan

if [ ${#failed[@]} -eq 0 ]; then
    echo "sanitize: every run clean"
    exit 0
fi
echo "sanitize: reports or failures in: ${failed[*]}"
exit 1
