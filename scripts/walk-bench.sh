#!/usr/bin/env bash
# The whole game's speed in one command: configures a Release build (build-release), builds
# the program and nothing else, makes a returning player's save with the new player's walk,
# then alternates, for a number of rounds, four headless runs on copies of that save:
#   - start-up to the active main menu (a timeline that waits for screen 16, then quits; the
#     program reports the moment the menu takes input), and its baseline, a run of one frame
#     (the process, the shell and the game module's start, nothing loaded);
#   - the bundled walk (menus, a race on the autopilot, results and back), reported as game
#     time over wall time, and its baseline, the walk's race alone (--event, the same event,
#     to its results).
# It prints each round and the medians.
#
#   scripts/walk-bench.sh
#
# Environment: KORV_BENCH_DIR (default build-release), KORV_JOBS (default 4),
# KORV_WALK_ROUNDS (default 5), KORV_WALK_SIZE (the walk's and the race's screen, default
# 960x640, the smallest the screens are laid out for), KORV_BENCH_SKIP_BUILD=1 to run what is
# built.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORV_BENCH_DIR:-$top/build-release}"
jobs="${KORV_JOBS:-4}"
rounds="${KORV_WALK_ROUNDS:-5}"
# The walk and the race at the smallest laid-out screen: below it a button can lie under
# another part, and the walk would wait for ever (the walk's named taps follow the size).
size="${KORV_WALK_SIZE:-960x640}"

if [ "${KORV_BENCH_SKIP_BUILD:-0}" != 1 ]; then
    "$top/scripts/setup.sh" >/dev/null 2>&1 || true
    KORV_BUILD_TYPE=Release KORV_BUILD_DIR="$build" "$top/scripts/configure.sh" -DKORV_SANITIZE=OFF -DKORV_TSAN=OFF \
        >/dev/null || exit 1
    cmake --build "$build" -j "$jobs" --target velmor velmor_data >"$build/walk-bench-build.log" 2>&1 || {
        tail -30 "$build/walk-bench-build.log"
        exit 1
    }
fi
program="$build/bin/velmor"
export SDL_AUDIODRIVER=dummy
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
                                         else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Seconds of wall time of the command.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>"$scratch/last.err"
    local code=$?
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
    return $code
}

mkdir -p "$scratch/save"
if ! KORV_DOCUMENTS_DIR="$scratch/save" "$program" --output "$scratch/first" >/dev/null 2>"$scratch/first.err"; then
    echo "walk-bench: the new player's walk failed:"; tail -5 "$scratch/first.err"; exit 1
fi
printf '0 wait screen 16 60\n1 quit 0\n' >"$scratch/menu.timeline"

: >"$scratch/menu"; : >"$scratch/oneframe"; : >"$scratch/walk"; : >"$scratch/race"
printf '%-6s %12s %12s %14s %14s\n' round "menu (s)" "1 frame (s)" "walk (x real)" "race (x real)"
for round in $(seq 1 "$rounds"); do
    rm -rf "$scratch/docs"; cp -r "$scratch/save" "$scratch/docs"
    KORV_DOCUMENTS_DIR="$scratch/docs" "$program" --timeline "$scratch/menu.timeline" --frames 0 --output "$scratch/m" \
        >/dev/null 2>"$scratch/m.err" || { echo "walk-bench: the start-up run failed"; tail -5 "$scratch/m.err"; exit 1; }
    menu=$(sed -n 's/^velmor: start-up to the active main menu \([0-9.]*\) s$/\1/p' "$scratch/m.err")
    rm -rf "$scratch/docs"; cp -r "$scratch/save" "$scratch/docs"
    one=$(KORV_DOCUMENTS_DIR="$scratch/docs" seconds "$program" --frames 1 --output "$scratch/o") ||
        { echo "walk-bench: the one-frame run failed"; exit 1; }
    rm -rf "$scratch/docs"; cp -r "$scratch/save" "$scratch/docs"
    # A walk that stops at a step the game did not answer is reported and left out of the median.
    if KORV_DOCUMENTS_DIR="$scratch/docs" "$program" --size "$size" --output "$scratch/w" >/dev/null 2>"$scratch/w.err"; then
        walk=$(sed -n 's/^velmor: .* s of game in .* s (\([0-9.]*\)x real time)$/\1/p' "$scratch/w.err")
    else
        walk=failed
        grep '^plat: timeline' "$scratch/w.err" | sed 's/^/walk-bench: /'
    fi
    rm -rf "$scratch/docs"; cp -r "$scratch/save" "$scratch/docs"
    KORV_DOCUMENTS_DIR="$scratch/docs" "$program" --event racer_e01_coast_roadrace --size "$size" --output "$scratch/r" \
        >/dev/null 2>"$scratch/r.err" || { echo "walk-bench: the race failed"; tail -5 "$scratch/r.err"; exit 1; }
    race=$(sed -n 's/^velmor: start-up to the first race frame .* (\([0-9.]*\)x real time)$/\1/p' "$scratch/r.err")
    echo "$menu" >>"$scratch/menu"; echo "$one" >>"$scratch/oneframe"
    [ "$walk" = failed ] || echo "$walk" >>"$scratch/walk"
    echo "$race" >>"$scratch/race"
    printf '%-6s %12s %12s %14s %14s\n' "$round" "$menu" "$one" "$walk" "$race"
done
printf '%-6s %12s %12s %14s %14s\n' median "$(median <"$scratch/menu")" "$(median <"$scratch/oneframe")" \
    "$(median <"$scratch/walk")" "$(median <"$scratch/race")"
echo "targets: start-up to the active main menu under 3 s; the walk at least 3x real time ($size, Mesa)"
