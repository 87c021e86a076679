#!/usr/bin/env bash
# Runs the program itself, built with AddressSanitizer and UndefinedBehaviorSanitizer (leaks
# on) or with ThreadSanitizer, in every way a player or a script starts it, and fails on any
# sanitizer report or an exit code other than the run's own:
#   the game from its start (short: a new player's walk, the terms, the tutorial's race, its
#   skip and the career hub; full: that walk and then a returning player's),
#   races (short: one event for a second of race; full: every event of the game for a few
#   seconds each), a start screen, the error exits (an unknown event, screen, option, debug
#   item or out-of-range debug value, a bad timeline), a start with a folder, a FIFO and a cut file
#   where the player's files should be, the window under Xvfb (short: two seconds; full: a
#   minute of a race), and (full) two players, host and join, racing each other.
#
#   scripts/sanitize-program.sh PATH-TO-VELMOR OUTPUT-DIR [short|full]
#
# Each run has its own documents and caches folders below OUTPUT-DIR and its log there
# (<name>.log); the last lines name every run that failed.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:?usage: $0 PATH-TO-VELMOR OUTPUT-DIR [short|full]}"
out="${2:?usage: $0 PATH-TO-VELMOR OUTPUT-DIR [short|full]}"
mode="${3:-short}"
case "$mode" in short | full) ;; *) echo "usage: $0 PATH-TO-VELMOR OUTPUT-DIR [short|full]" >&2; exit 2 ;; esac
[ -x "$program" ] || { echo "sanitize-program: $program is not a program" >&2; exit 2; }
rm -rf "$out"
mkdir -p "$out"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:exitcode=66"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$top/cmake/tsan.supp:halt_on_error=0:exitcode=66:second_deadlock_stack=1"
# Mesa's software renderer draws on the calling thread (its own workers are invisible to
# ThreadSanitizer), and no sound reaches the speakers.
export LP_NUM_THREADS=0 SDL_AUDIODRIVER=dummy
reports='ERROR: (AddressSanitizer|LeakSanitizer)|WARNING: ThreadSanitizer|runtime error:'

failed=()
ran=0

# Whether the log's only reports are leaks allocated by code of a library that was unloaded
# before the process ended ("<unknown module>" as the allocating frame). The game is linked
# into the program and never unloaded, so such memory is a system library's: SDL unloads the
# GL driver at quit, and the driver's one-time allocations are then left without an owner (a
# suppression cannot name a library that is no longer there). The leak check then ends the
# process with its own exit code, so the run's own code is not known.
# The symbolizer does not always say "<unknown module>" for such a frame: after the driver is
# gone it can name the sanitizer's own runtime instead, at an address with no function. The
# runtime's real frames always carry their function and source line (as frame #0, the
# allocator, does), so a bare runtime address as the caller is the unloaded library's. Keeping
# the driver loaded to the end (LD_PRELOAD of it) makes these blocks reachable: no leak at all.
unloaded_library_leaks_only() {
    grep -qE 'ERROR: AddressSanitizer|WARNING: ThreadSanitizer|runtime error:' "$1" && return 1
    awk '/^(Direct|Indirect) leak of/ { open = 1; next }
         open && /^ *#1 / {
             leaks++
             if ($0 !~ /<unknown module>/ && $0 !~ /^ *#1 0x[0-9a-f]+ +\([^ ]*lib[at]san\.so[^ ]*\)$/) ours = 1
             open = 0
         }
         END { exit !(leaks > 0 && !ours) }' "$1"
}

# check NAME CODE EXPECTED: the run's log holds no report and it ended as it should.
check() {
    local name="$1" code="$2" expected="$3" log="$out/$1.log"
    ran=$((ran + 1))
    if grep -qE "$reports" "$log" && unloaded_library_leaks_only "$log"; then
        echo "  $name: clean but for leaks of a library unloaded before exit (log: $log)"
    elif grep -qE "$reports" "$log"; then
        echo "  $name: sanitizer report (log: $log)"
        grep -E -m3 "$reports" "$log" | sed 's/^/    /'
        failed+=("$name")
    elif [[ ! " $expected " =~ " $code " ]]; then
        echo "  $name: exit code $code, expected $expected (log: $log)"
        tail -5 "$log" | sed 's/^/    /'
        failed+=("$name")
    else
        echo "  $name: clean, exit code $code"
    fi
}

# run NAME "EXPECTED CODES" ARGUMENTS...: the program with its own folders, headless.
run() {
    local name="$1" expected="$2"
    shift 2
    local home="$out/$name.home"
    mkdir -p "$home/documents" "$home/caches"
    KORV_DOCUMENTS_DIR="$home/documents" KORV_CACHES_DIR="$home/caches" \
        "$program" --output "$out/$name.out" "$@" >"$out/$name.log" 2>&1 </dev/null
    check "$name" $? "$expected"
}

echo "== sanitize-program ($mode): $program"

# The game from its start: a new player's walk is the program run without options.
run walk-new-player 0
if [ "$mode" = full ]; then
    # The same folders again: now a returning player's walk.
    mkdir -p "$out/walk-returning.home"
    cp -a "$out/walk-new-player.home/." "$out/walk-returning.home/"
    run walk-returning 0
fi
run screen 0 --screen 16 --frames 60 --size 480x320

# Races.
if [ "$mode" = full ]; then
    mapfile -t events < <("$program" --event no_such_event 2>&1 >/dev/null | tr ' ,' '\n\n' | grep -E '^(racer|cop|mp)_e?[a-z0-9_]+$' | sort -u)
    [ ${#events[@]} -gt 0 ] || events=(racer_e01_coast_roadrace)
    for event in "${events[@]}"; do
        # An event whose track is not in the game's data ends with its load's message (1).
        run "event-$event" "0 1" --event "$event" --race-seconds 5 --size 480x320
    done
else
    run event-roadrace 0 --event racer_e01_coast_roadrace --race-seconds 1 --size 480x320
fi

# The error exits.
printf '1 key-down banana\n' >"$out/bad.timeline"
run unknown-event 2 --event no_such_event
run unknown-screen 2 --screen 3 --frames 30 --size 480x320
run unknown-option 2 --frobnicate
run unknown-debug-item 2 --debug No/Such/Item --frames 5 --size 480x320
run debug-out-of-range 2 --debug "Core/Draw Calls=-5" --frames 5 --size 480x320
run bad-timeline 1 --timeline "$out/bad.timeline" --frames 5 --size 480x320

# A start with things in place of the player's files: a folder for the save, a FIFO for the
# preferences, a cut services store.
mkdir -p "$out/odd-files.home/documents/var/velmor_save.sb/inside" "$out/odd-files.home/caches"
mkfifo "$out/odd-files.home/documents/Preferences.json"
run odd-files 0 --menu --frames 60 --size 480x320

# The window under Xvfb.
if command -v xvfb-run >/dev/null; then
    if [ "$mode" = full ]; then
        window=(--window --event racer_e01_coast_roadrace --frames 3600)
    else
        window=(--window --menu --frames 120)
    fi
    mkdir -p "$out/window.home/documents" "$out/window.home/caches"
    KORV_DOCUMENTS_DIR="$out/window.home/documents" KORV_CACHES_DIR="$out/window.home/caches" \
        xvfb-run -a -s "-screen 0 1280x720x24" "$program" --output "$out/window.out" --size 960x640 "${window[@]}" \
        >"$out/window.log" 2>&1 </dev/null
    check window $? 0
else
    echo "  window: skipped (no xvfb-run)"
fi

# Two players racing each other.
if [ "$mode" = full ] && command -v python3 >/dev/null; then
    TWO_PLAYER_LP_NUM_THREADS=0 python3 "$top/scripts/two-player-check.py" "$program" race --output "$out/two-player" >"$out/two-player.log" 2>&1
    code=$?
    # The players' own logs are in the check's folder.
    find "$out/two-player" -type f \( -name '*.log' -o -name '*.txt' -o -name 'stderr*' \) -exec cat {} + >>"$out/two-player.log" 2>/dev/null
    # 77: no network of its own here; the check's timing bounds are not a sanitizer's concern.
    check two-player "$code" "0 1 77"
fi

if [ ${#failed[@]} -eq 0 ]; then
    echo "sanitize-program: $ran runs clean"
    exit 0
fi
echo "sanitize-program: reports or wrong exits in: ${failed[*]}"
exit 1
