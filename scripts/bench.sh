#!/usr/bin/env bash
# The game's speed figures in one command: configures a Release build (build-release), builds
# the programs measured and nothing else, and prints every figure beside its target:
#   printf    string formatting against the C library's snprintf (KorvStdC_bench)
#   database  an object-database load against one FNV-1 pass over its bytes (zo_serialization_bench)
#   physics   the game's physics substep against a plain Bullet world of the same bodies
#             (velmor_physics_bench)
#   menus     the front end's walk from the main menu to an event's details (velmor_menus_bench)
#   event     the event load and its main-thread frames (velmor_event_bench)
#   showroom  the showroom's task to first frame and its frames (velmor_showroom_bench)
#   nodraw    headless races with nothing drawn (--no-draw): CPU per simulated second and peak
#             memory
#   race      drawn headless races at 480x320 and 1136x640: CPU per race frame (all threads,
#             Mesa's included), real-time factor, start-up; and the floor, a frame of one
#             full-screen textured quad on the same surface, size and GL version (plat_bench),
#             timed in the same rounds, with the race frame as a multiple of it
#   window    the window's frame rate (--window under Xvfb at 1920x1080, on 4 cores through
#             taskset, the rasteriser's threads as it chooses): frames 300 to 1200 of a race
#             over their wall time, the two runs' order alternated
# Google Benchmark parts interleave their cases at random (baseline included), repeat them and
# take medians of CPU time. Races come in pairs, a long and a short one in alternating order,
# so that the race alone is their difference (start-up and loading cancel out); the figures are
# medians over the pairs, CPU time from the kernel's accounting of the whole process.
#
#   scripts/bench.sh [printf] [database] [physics] [menus] [event] [showroom] [nodraw] [race]
#                    [window]                                            (default: all of them)
#
# Environment: KORV_BENCH_DIR (default build-release), KORV_JOBS (default 4),
# KORV_BENCH_REPETITIONS (default 9), KORV_BENCH_RACES (pairs of races, default 5),
# KORV_BENCH_SKIP_BUILD=1 to run what is built, KORV_BENCH_EVENTS (event ids, default
# racer_e01_coast_roadrace) to race each of those events in turn, KORV_BENCH_SIZES (drawn race
# sizes, default "480x320 1136x640"), KORV_BENCH_BASELINE (the velmor program of another build,
# say an earlier commit's Release build: the drawn races race it too, in the same rounds with the
# order alternated, and print its figures and this build's against them), KORV_WINDOW_CORES
# (the window part's cores for taskset, default 2-5).
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORV_BENCH_DIR:-$top/build-release}"
jobs="${KORV_JOBS:-4}"
repetitions="${KORV_BENCH_REPETITIONS:-9}"
races="${KORV_BENCH_RACES:-5}"
events="${KORV_BENCH_EVENTS:-racer_e01_coast_roadrace}"
sizes="${KORV_BENCH_SIZES:-480x320 1136x640}"
baseline="${KORV_BENCH_BASELINE:-}"
all=(printf database physics menus event showroom nodraw race window)
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=("${all[@]}")

targets=()
for part in "${parts[@]}"; do
    case "$part" in
    printf) targets+=(KorvStdC_bench) ;;
    database) targets+=(zo_serialization_bench) ;;
    physics) targets+=(velmor_physics_bench) ;;
    menus) targets+=(velmor_menus_bench) ;;
    event) targets+=(velmor_event_bench) ;;
    showroom) targets+=(velmor_showroom_bench) ;;
    nodraw | window) targets+=(velmor) ;;
    race) targets+=(velmor plat_bench) ;;
    *)
        echo "usage: $0 [${all[*]}]" >&2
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

# gbench <program> <filter> <tag>: runs the cases matching the filter, interleaved at random and
# repeated, into $scratch/<tag>.json.
gbench() {
    "$build/bin/$1" --benchmark_filter="$2" --benchmark_repetitions="$repetitions" \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_out="$scratch/$3.json" --benchmark_out_format=json >"$scratch/$3.log" 2>&1 || {
        echo "   $1 failed:" >&2
        tail -5 "$scratch/$3.log" >&2
        return 1
    }
}

# report <tag> <python lines>: the lines see `median(name, field="cpu_time")`, the median of a
# case, and `line(text, value, target, smaller=True)`, which prints a figure beside its target
# and whether it meets it.
report() {
    python3 - "$scratch/$1.json" "$2" <<'EOF'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def median(name, field="cpu_time"):
    for run in runs:
        if run.get("run_name", run["name"]).split("/")[0] == name and run.get("aggregate_name") == "median":
            return float(run[field])
    raise SystemExit(f"   no median of {name}")
def line(text, value, target, smaller=True):
    met = value <= target if smaller else value >= target
    bound = "at most" if smaller else "at least"
    print(f"   {text}: {value:.3g} (target: {bound} {target:g}) {'met' if met else 'MISSED'}")
exec(sys.argv[2])
EOF
}

# median: the middle of the numbers on standard input (the mean of the two middle ones).
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
                                         else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# verdict <value> <target>: "met" when value <= target.
verdict() {
    awk -v v="$1" -v t="$2" 'BEGIN { if (v == "-" || v + 0 > t + 0) print "MISSED"; else print "met" }'
}

# race <seconds> <tag> <size> [options...]: one headless race of that much race time, by
# $program (this build's velmor unless set); prints its CPU seconds (user + system, all
# threads), peak resident MiB, wall seconds, and the program's own start-up seconds and
# real-time factor.
race() {
    local seconds="$1" tag="$2" size="$3" begin end
    shift 3
    rm -rf "$scratch/docs" "$scratch/caches" "$scratch/out"
    mkdir -p "$scratch/docs" "$scratch/caches"
    begin=$EPOCHREALTIME
    # A race run needs its event: --race-seconds alone is refused.
    KORV_DOCUMENTS_DIR="$scratch/docs" KORV_CACHES_DIR="$scratch/caches" /usr/bin/time -f "%U %S %M" -o "$scratch/$tag.time" \
        "${program:-$build/bin/velmor}" --event "$event" --race-seconds "$seconds" --size "$size" "$@" \
        --output "$scratch/out" >"$scratch/$tag.log" 2>&1
    local rc=$?
    end=$EPOCHREALTIME
    if [ $rc -ne 0 ]; then
        echo "race of $seconds s failed ($rc):" >&2
        tail -5 "$scratch/$tag.log" >&2
        return 1
    fi
    # "start-up to the first race frame 1.07 s; 40.0 s of race in 9.9 s (4.04x real time)"
    # "the race took 0.412 s of CPU, every thread's (10.30 ms a second of race)"
    local own cpu
    own=$(sed -n 's/.*first race frame \([0-9.]*\) s; .*(\([0-9.]*\)x real time).*/\1 \2/p' "$scratch/$tag.log" | tail -1)
    cpu=$(sed -n 's/.*the race took .* (\([0-9.]*\) ms a second of race).*/\1/p' "$scratch/$tag.log" | tail -1)
    awk -v a="$begin" -v b="$end" -v own="${own:-- -}" -v cpu="${cpu:--}" \
        '{ printf "%.3f %.1f %.3f %s %s\n", $1 + $2, $3 / 1024, b - a, own, cpu }' "$scratch/$tag.time"
}

# race_pair <file> <i> <size> <long> <short> [options...]: pair i of $program, its long and short
# races in the order i gives, appended to the file: the long race's "cpu peak wall startup own
# owncpu", then the short one's (fields 7-12). owncpu is the program's own count: the race's
# CPU milliseconds per second of race, start-up and loading left out.
race_pair() {
    local file="$1" i="$2" size="$3" long="$4" short="$5" a b
    shift 5
    if ((i % 2 == 0)); then
        a=$(race "$long" long "$size" "$@") || return 1
        b=$(race "$short" short "$size" "$@") || return 1
    else
        b=$(race "$short" short "$size" "$@") || return 1
        a=$(race "$long" long "$size" "$@") || return 1
    fi
    echo "   pair $((i + 1))${program:+ (baseline)}: ${long} s race: cpu $(cut -d' ' -f1 <<<"$a") s, peak $(cut -d' ' -f2 <<<"$a") MiB," \
        "wall $(cut -d' ' -f3 <<<"$a") s; ${short} s race: cpu $(cut -d' ' -f1 <<<"$b") s, wall $(cut -d' ' -f3 <<<"$b") s"
    echo "$a $b" >>"$file"
}

# floor_frame <size>: the CPU milliseconds (the whole process's) of one floor frame at that
# size: one full-screen textured quad on the race's surface and GL version.
floor_frame() {
    "$build/bin/plat_bench" --benchmark_filter="BM_FloorFrame/${1/x//}/" --benchmark_min_time=1 \
        --benchmark_format=json 2>"$scratch/floor.log" |
        python3 -c 'import json, sys; print("%.4f" % json.load(sys.stdin)["benchmarks"][0]["cpu_time"])' || {
        echo "   the floor frame failed:" >&2
        tail -5 "$scratch/floor.log" >&2
        return 1
    }
}

# race_pairs <size> <long> <short> [options...]: KORV_BENCH_RACES pairs, alternated, into
# $scratch/pairs; with a baseline (drawn races only: `with_baseline` set) the baseline's pair of
# each round goes into $scratch/pairs-baseline, the two programs' order alternating by round;
# with `with_floor` set, each round's floor frame at the size into $scratch/floor, first in
# even rounds and last in odd ones.
race_pairs() {
    local size="$1" long="$2" short="$3" i
    shift 3
    : >"$scratch/pairs"
    : >"$scratch/pairs-baseline"
    : >"$scratch/floor"
    for ((i = 0; i < races; ++i)); do
        if [ -n "${with_floor:-}" ] && ((i % 2 == 0)); then
            floor_frame "$size" >>"$scratch/floor" || return 1
        fi
        if [ -n "${with_baseline:-}" ] && ((i % 2 == 1)); then
            program="$baseline" race_pair "$scratch/pairs-baseline" "$i" "$size" "$long" "$short" "$@" || return 1
        fi
        race_pair "$scratch/pairs" "$i" "$size" "$long" "$short" "$@" || return 1
        if [ -n "${with_baseline:-}" ] && ((i % 2 == 0)); then
            program="$baseline" race_pair "$scratch/pairs-baseline" "$i" "$size" "$long" "$short" "$@" || return 1
        fi
        if [ -n "${with_floor:-}" ] && ((i % 2 == 1)); then
            floor_frame "$size" >>"$scratch/floor" || return 1
        fi
    done
}

# over_floor <pairs file>: the median, round by round, of a race frame (the program's own
# count) over that round's floor frame.
over_floor() {
    paste -d' ' "$1" "$scratch/floor" | awk -v step=$frame_seconds '$6 != "-" && $13 > 0 { printf "%.3f\n", $6 * step / $13 }' | median
}

# The frame step of a headless race (the program's kRaceFrameSeconds).
frame_seconds=0.016

# frame_own <pairs file>: the median CPU milliseconds a drawn race frame, by the program's own
# count of its long races.
frame_own() {
    awk -v step=$frame_seconds '$6 != "-" { printf "%.3f\n", $6 * step }' "$1" | median
}

# frame_difference <pairs file> <seconds between the long and the short race>: the median CPU
# milliseconds a drawn race frame, from the two whole processes' difference.
frame_difference() {
    awk -v f="$2" -v step=$frame_seconds '{ printf "%.3f\n", ($1 - $7) * 1000 / (f / step) }' "$1" | median
}

run_nodraw() {
    local long=60 short=10
    echo "== nodraw $event: $races pairs of a ${long} s and a ${short} s race with nothing drawn, alternated"
    race_pairs 480x320 $long $short --no-draw || return 1
    local own difference peak target=23
    # The road race (opponents and traffic) has a target of its own; every kind is under the
    # peer game's figure.
    case "$event" in *roadrace*) target=10 ;; esac
    own=$(awk '{ print $6 }' "$scratch/pairs" | grep -v -- - | median)
    difference=$(awk -v s=$((long - short)) '{ printf "%.3f\n", ($1 - $7) * 1000 / s }' "$scratch/pairs" | median)
    peak=$(awk '{ print $2; print $8 }' "$scratch/pairs" | median)
    echo "   CPU per simulated second: ${own} ms, the program's own count of its races (target: at most $target ms)" \
        "$(verdict "$own" $target); from the whole processes' difference: ${difference} ms (meaningless when the race ends" \
        "before ${long} s)"
    echo "   peak memory: ${peak} MiB (target: under 80 MiB) $(verdict "$peak" 80)"
}

run_race() {
    local size="$1" long=40 short=10 target
    case "$size" in
    480x320) target=4 ;;
    *) target=10 ;;
    esac
    echo "== race $event at $size: $races pairs of a ${long} s and a ${short} s drawn race, alternated${baseline:+, and as many of the baseline $baseline}; a floor frame each round"
    with_baseline="$baseline" with_floor=1 race_pairs "$size" $long $short || return 1
    local frame difference wall factor startup own peak
    frame=$(frame_own "$scratch/pairs")
    difference=$(frame_difference "$scratch/pairs" $((long - short)))
    wall=$(awk '{ print $3 - $9 }' "$scratch/pairs" | median)
    factor=$(awk -v w="$wall" -v s=$((long - short)) 'BEGIN { if (w > 0) printf "%.2f", s / w; else print "-" }')
    startup=$(awk '{ print $4; print $10 }' "$scratch/pairs" | grep -v -- - | median)
    own=$(awk '{ print $5 }' "$scratch/pairs" | grep -v -- - | median)
    peak=$(awk '{ print $2; print $8 }' "$scratch/pairs" | median)
    echo "   CPU per drawn race frame (every thread's): ${frame} ms, the program's own count of its ${long} s races" \
        "(target: under $target ms) $(verdict "$frame" $target); from the whole processes' difference: ${difference} ms"
    echo "   $((long - short)) s of race in ${wall} s wall = ${factor}x real time (target: at least 3x; wall time, loaded machines read low)"
    echo "   start-up to the first race frame: ${startup} s (target: under 5 s) $(verdict "$startup" 5);" \
        "the program's own real-time figure of the ${long} s races: ${own}x; peak memory ${peak} MiB"
    local floor ratio_floor
    floor=$(median <"$scratch/floor")
    ratio_floor=$(over_floor "$scratch/pairs")
    echo "   floor (one full-screen textured quad a frame, same surface, size and GL): ${floor} ms of CPU a frame;" \
        "the race frame over the floor, round by round: ${ratio_floor}x (target: at most 2x) $(verdict "$ratio_floor" 2)"
    if [ -n "$baseline" ]; then
        local base base_difference ratio ratio_difference
        base=$(frame_own "$scratch/pairs-baseline")
        base_difference=$(frame_difference "$scratch/pairs-baseline" $((long - short)))
        # Round by round: the two programs of a round met the same load.
        ratio=$(paste -d' ' "$scratch/pairs" "$scratch/pairs-baseline" |
            awk '$6 != "-" && $18 != "-" && $18 > 0 { printf "%.3f\n", $6 / $18 }' | median)
        ratio_difference=$(paste -d' ' "$scratch/pairs" "$scratch/pairs-baseline" |
            awk '($13 - $19) > 0 { printf "%.3f\n", ($1 - $7) / ($13 - $19) }' | median)
        echo "   baseline: ${base} ms a frame by its own count, ${base_difference} ms from the processes' difference," \
            "$(over_floor "$scratch/pairs-baseline")x the floor; this build against it, round by round: ${ratio}x by the own" \
            "count, ${ratio_difference}x by the difference"
    fi
}

# window_run <frames> <tag>: one window race of that many frames by $program (this build's
# unless set) on $display, on the window part's cores; prints its wall and CPU seconds.
window_run() {
    local frames="$1" tag="$2" begin end
    rm -rf "$scratch/docs" "$scratch/caches" "$scratch/out"
    mkdir -p "$scratch/docs" "$scratch/caches"
    begin=$EPOCHREALTIME
    # The rasteriser's threads are its own choice here, as in a player's window.
    DISPLAY=":$display" KORV_DOCUMENTS_DIR="$scratch/docs" KORV_CACHES_DIR="$scratch/caches" \
        /usr/bin/time -f "%U %S" -o "$scratch/$tag.time" env -u LP_NUM_THREADS taskset -c "$window_cores" \
        "${program:-$build/bin/velmor}" --window --event "$event" --frames "$frames" --size 1920x1080 \
        --output "$scratch/out" >"$scratch/$tag.log" 2>&1
    local rc=$?
    end=$EPOCHREALTIME
    if [ $rc -ne 0 ]; then
        echo "window run of $frames frames failed ($rc):" >&2
        tail -5 "$scratch/$tag.log" >&2
        return 1
    fi
    awk -v a="$begin" -v b="$end" '{ printf "%.3f %.3f\n", b - a, $1 + $2 }' "$scratch/$tag.time"
}

# window_round <file> <i>: round i of $program's window runs of 300 and 1200 frames, in the
# order i gives; appends the frame rate of frames 300 to 1200 and their CPU milliseconds a
# frame.
window_round() {
    local file="$1" i="$2" short long
    if ((i % 2 == 0)); then
        short=$(window_run 300 short) || return 1
        long=$(window_run 1200 long) || return 1
    else
        long=$(window_run 1200 long) || return 1
        short=$(window_run 300 short) || return 1
    fi
    echo "$long $short" | awk '{ w = $1 - $3; if (w > 0) printf "%.2f %.2f\n", 900 / w, ($2 - $4) * 1000 / 900 }' >>"$file"
    echo "   round $((i + 1))${program:+ (baseline)}: $(tail -1 "$file" | awk '{ print $1 " frames a second, " $2 " ms of CPU a frame" }')"
}

run_window() {
    window_cores="${KORV_WINDOW_CORES:-2-5}"
    echo "== window $event at 1920x1080 under Xvfb on cores $window_cores: $races rounds of 300 and 1200 frames, alternated${baseline:+, and as many of the baseline $baseline}"
    # Xvfb picks a free display and names it on the descriptor.
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
    local xvfb=$! i
    # Up to 10 s for Xvfb to name its display (a test inside (( )) would be arithmetic).
    for ((i = 0; i < 100; ++i)); do
        [ -s "$scratch/display" ] && break
        sleep 0.1
    done
    display=$(head -1 "$scratch/display")
    if [ -z "$display" ]; then
        echo "   Xvfb did not start:" >&2
        tail -5 "$scratch/xvfb.log" >&2
        kill "$xvfb" 2>/dev/null
        return 1
    fi
    : >"$scratch/window"
    : >"$scratch/window-baseline"
    local ok=0
    # With a baseline, the two programs' order alternates by round.
    for ((i = 0; i < races; ++i)); do
        if [ -n "$baseline" ] && ((i % 2 == 1)); then
            program="$baseline" window_round "$scratch/window-baseline" "$i" || { ok=1; break; }
        fi
        window_round "$scratch/window" "$i" || { ok=1; break; }
        if [ -n "$baseline" ] && ((i % 2 == 0)); then
            program="$baseline" window_round "$scratch/window-baseline" "$i" || { ok=1; break; }
        fi
    done
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    [ $ok -eq 0 ] || return 1
    local fps cpu
    fps=$(awk '{ print $1 }' "$scratch/window" | median)
    cpu=$(awk '{ print $2 }' "$scratch/window" | median)
    echo "   frames a second: ${fps} (target: at least 60) $(awk -v v="$fps" 'BEGIN { print (v >= 59.5 ? "met" : "MISSED") }');" \
        "CPU a frame, every thread's: ${cpu} ms; the cores' other load: $(uptime | sed 's/.*load average: //') (1, 5, 15 min)"
    if [ -n "$baseline" ]; then
        echo "   baseline: $(awk '{ print $1 }' "$scratch/window-baseline" | median) frames a second," \
            "$(awk '{ print $2 }' "$scratch/window-baseline" | median) ms of CPU a frame"
    fi
}

status=0
for part in "${parts[@]}"; do
    case "$part" in
    printf)
        echo "== printf: strings against the C library's snprintf (CPU time, medians)"
        gbench KorvStdC_bench 'Strings|Mixed|Integers|Floats' printf &&
            report printf '
for kind in ("Strings", "Integers", "Floats", "Mixed"):
    ours, theirs = median(f"BM_{kind}Korv"), median(f"BM_{kind}C")
    print(f"   {kind}: {ours:.0f} ns against {theirs:.0f} ns")
line("strings, ours / the C library", median("BM_StringsKorv") / median("BM_StringsC"), 1.0)' || status=1
        ;;
    database)
        echo "== database: the load of a generated object database against one FNV-1 pass over its bytes"
        gbench zo_serialization_bench 'Load|Checksum' database &&
            report database '
load, checksum = median("BM_Load"), median("BM_Checksum")
print(f"   load {load:.2f} ms, FNV-1 pass {checksum:.2f} ms")
line("load / FNV-1 pass", load / checksum, 1.1)' || status=1
        ;;
    physics)
        echo "== physics: the game's substep against a plain Bullet world of the same bodies"
        gbench velmor_physics_bench 'PhysicsWorld|PlainBulletWorld' physics &&
            report physics '
game, plain = median("BM_PhysicsWorld"), median("BM_PlainBulletWorld")
print(f"   game substep {game / 1000:.1f} us, plain world {plain / 1000:.1f} us")
# Like with like only while both keep their cars on the ground: a world whose cars tumble or
# fall through looks cheap.
print("   contact points a substep: game {:.1f}, plain {:.1f}; cars upright: game {:.0%}, plain {:.0%}".format(
    median("BM_PhysicsWorld", "points"), median("BM_PlainBulletWorld", "points"),
    median("BM_PhysicsWorld", "upright"), median("BM_PlainBulletWorld", "upright")))
points = median("BM_PlainBulletWorld", "points") / median("BM_PhysicsWorld", "points")
line("contact points: plain world off the game world by (share; like with like)", abs(points - 1), 0.15)
line("game / plain", game / plain, 1.5)
line("game substeps a second (one core)", 1e9 / game, 6000, smaller=False)' || status=1
        ;;
    menus)
        echo "== menus: the walk's main-thread frames"
        gbench velmor_menus_bench 'MenuWalk' menus &&
            report menus '
line("worst frame after the first (ms, wall; a loaded machine preempts it)", median("BM_MenuWalk", "worst_after_first_ms"), 33)
line("worst frame after the first (ms, CPU of every thread)", median("BM_MenuWalk", "worst_after_first_cpu_ms"), 33)
first, mean = median("BM_MenuWalk", "first_ms"), median("BM_MenuWalk", "mean_ms")
print(f"   first frame {first:.1f} ms, mean {mean:.2f} ms")' || status=1
        ;;
    event)
        echo "== event: the event load and its main-thread frames"
        gbench velmor_event_bench 'Load' event &&
            report event '
line("event load (ms, wall)", median("BM_EventLoadToCompletion", "real_time"), 2000)
line("worst frame during the load (ms)", median("BM_EventLoadToCompletion", "worst_frame_ms"), 50)' || status=1
        ;;
    showroom)
        echo "== showroom: task to first frame and its frames"
        gbench velmor_showroom_bench '.' showroom &&
            report showroom '
line("task to first frame (ms, wall)", median("BM_ShowroomTaskToFirstFrame", "real_time"), 1500)
worst = max(median("BM_ShowroomTaskToFirstFrame", c) for c in ("worst_handoff_ms", "worst_wait_frame_ms", "worst_shown_ms"))
line("worst frame (ms)", worst, 50)
frame = median("BM_ShowroomFrame")
print(f"   a shown frame {frame:.2f} ms CPU")' || status=1
        ;;
    nodraw)
        for event in $events; do run_nodraw || status=1; done
        ;;
    race)
        for event in $events; do
            for size in $sizes; do run_race "$size" || status=1; done
        done
        ;;
    window)
        for event in $events; do run_window || status=1; done
        ;;
    esac
done
exit $status
