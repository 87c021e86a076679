#!/usr/bin/env bash
# The game's speed figures in one command: configures a Release build (build-release), builds
# the programs measured and nothing else, and runs
#   - the front end's walk from the main menu to an event's details (velmor_menus_bench),
#   - the event load and its main-thread frames (velmor_event_bench),
#   - the showroom's task to first frame and its frames (velmor_showroom_bench),
#   - headless races at 480x320 on Mesa: a long and a short race in turn, so that the race
#     alone is their difference (start-up and loading cancel out), with the program's own
#     start-up time and real-time figure.
# Google Benchmark runs interleave their cases at random (baseline included) and report the
# median of the repetitions; the races alternate long and short and report medians.
#
#   scripts/bench.sh [menus] [event] [showroom] [race]     (default: all four)
#
# Environment: KORV_BENCH_DIR (default build-release), KORV_JOBS (default 4),
# KORV_BENCH_REPETITIONS (default 5), KORV_BENCH_RACES (pairs of races, default 5),
# KORV_BENCH_SKIP_BUILD=1 to run what is built, KORV_BENCH_EVENTS (event ids, default
# racer_e01_coast_roadrace) to race each of those events in turn.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORV_BENCH_DIR:-$top/build-release}"
jobs="${KORV_JOBS:-4}"
repetitions="${KORV_BENCH_REPETITIONS:-5}"
races="${KORV_BENCH_RACES:-5}"
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(menus event showroom race)

targets=()
for part in "${parts[@]}"; do
    case "$part" in
    menus) targets+=(velmor_menus_bench) ;;
    event) targets+=(velmor_event_bench) ;;
    showroom) targets+=(velmor_showroom_bench) ;;
    race) targets+=(velmor) ;;
    *)
        echo "usage: $0 [menus] [event] [showroom] [race]" >&2
        exit 2
        ;;
    esac
done

if [ "${KORV_BENCH_SKIP_BUILD:-0}" != 1 ]; then
    "$top/scripts/setup.sh" >/dev/null 2>&1 || true
    KORV_BUILD_TYPE=Release KORV_BUILD_DIR="$build" "$top/scripts/configure.sh" -DKORV_SANITIZE=OFF -DKORV_TSAN=OFF -DKORV_BUILD_BENCHMARKS=ON \
        >/dev/null || exit 1
    cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$build/bench-build.log" 2>&1 || {
        tail -30 "$build/bench-build.log"
        exit 1
    }
fi

export SDL_AUDIODRIVER=dummy
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
gbench=(--benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true
    --benchmark_report_aggregates_only=true)

# median: the middle of the numbers on standard input (the mean of the two middle ones).
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
                                         else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# race <seconds> <tag>: one headless race of that much race time; prints its wall seconds and
# the program's own start-up seconds and real-time factor.
race() {
    local seconds="$1" tag="$2" begin end
    rm -rf "$scratch/docs" "$scratch/out"
    mkdir -p "$scratch/docs"
    begin=$EPOCHREALTIME
    # A race run needs its event: --race-seconds alone is refused.
    KORV_DOCUMENTS_DIR="$scratch/docs" "$build/bin/velmor" --event "${event:-racer_e01_coast_roadrace}" \
        --race-seconds "$seconds" --size 480x320 \
        --output "$scratch/out" >"$scratch/$tag.log" 2>&1
    local rc=$?
    end=$EPOCHREALTIME
    if [ $rc -ne 0 ]; then
        echo "race of $seconds s failed ($rc):" >&2
        tail -5 "$scratch/$tag.log" >&2
        return 1
    fi
    # "start-up to the first race frame 1.07 s; 40.0 s of race in 9.9 s (4.04x real time)"
    local own
    own=$(sed -n 's/.*first race frame \([0-9.]*\) s; .*(\([0-9.]*\)x real time).*/\1 \2/p' "$scratch/$tag.log" | tail -1)
    echo "$(awk -v a="$begin" -v b="$end" 'BEGIN { printf "%.3f", b - a }') ${own:-- -}"
}

run_race() {
    local long=40 short=10 i a b
    echo "== race: $races pairs of a ${long} s and a ${short} s headless race, 480x320, alternated"
    : >"$scratch/pairs"
    for ((i = 0; i < races; ++i)); do
        if ((i % 2 == 0)); then
            a=$(race $long long) || return 1
            b=$(race $short short) || return 1
        else
            b=$(race $short short) || return 1
            a=$(race $long long) || return 1
        fi
        echo "   pair $((i + 1)): ${long} s race: wall $(cut -d' ' -f1 <<<"$a") s, start-up $(cut -d' ' -f2 <<<"$a") s," \
            "own $(cut -d' ' -f3 <<<"$a")x; ${short} s race: wall $(cut -d' ' -f1 <<<"$b") s, start-up $(cut -d' ' -f2 <<<"$b") s"
        echo "$a $b" >>"$scratch/pairs"
    done
    local race_wall long_wall short_wall startup own factor
    long_wall=$(cut -d' ' -f1 "$scratch/pairs" | median)
    short_wall=$(cut -d' ' -f4 "$scratch/pairs" | median)
    race_wall=$(awk '{ print $1 - $4 }' "$scratch/pairs" | median)
    startup=$(awk '{ print $2; print $5 }' "$scratch/pairs" | grep -v -- - | median)
    own=$(cut -d' ' -f3 "$scratch/pairs" | grep -v -- - | median)
    factor=$(awk -v w="$race_wall" -v s=$((long - short)) 'BEGIN { if (w > 0) printf "%.2f", s / w; else print "-" }')
    echo "   medians: ${long} s race wall ${long_wall} s; ${short} s race wall ${short_wall} s;" \
        "$((long - short)) s of race in ${race_wall} s wall = ${factor}x real time (target: at least 3x)"
    echo "   start-up to the first race frame (program's own figure, every run): ${startup} s (target: under 5 s);" \
        "the program's own real-time figure of the ${long} s races: ${own}x"
}

status=0
for part in "${parts[@]}"; do
    case "$part" in
    menus)
        echo "== menus: the walk's main-thread frames (target: every frame under 33 ms)"
        "$build/bin/velmor_menus_bench" "${gbench[@]}" || status=1
        ;;
    event)
        echo "== event: the event load (target: under 2 s) and its main-thread frames (target: under 50 ms)"
        "$build/bin/velmor_event_bench" --benchmark_filter=Load "${gbench[@]}" || status=1
        ;;
    showroom)
        echo "== showroom: task to first frame (target: under 1.5 s), frames (target: under 50 ms)"
        "$build/bin/velmor_showroom_bench" "${gbench[@]}" || status=1
        ;;
    race)
        if [ -z "${KORV_BENCH_EVENTS:-}" ]; then
            event="" run_race || status=1
        else
            for event in $KORV_BENCH_EVENTS; do
                echo "== event $event"
                run_race || status=1
            done
        fi
        ;;
    esac
done
exit $status
