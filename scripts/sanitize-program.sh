#!/usr/bin/env bash
# Runs the program itself, built with AddressSanitizer and UndefinedBehaviorSanitizer (leaks
# on) or with ThreadSanitizer (or a plain build, where only the exit codes are checked), in
# every way a player or a script starts and ends it, and fails on any sanitizer report or an
# exit code other than the run's own:
#   the game from its start (a new player's walk; full: then a returning player's),
#   the program's end at every moment (the table below: the start-up, the main menu's load,
#   the main menu, an event's load and its race, each ended by the frame limit, a quit step
#   (the walk's last step), SIGTERM, the window's close and an error exit),
#   start screens (short: the main menu; full: every screen id), races (short: one event for a
#   second of race; full: every event of the game for a few seconds each), the error exits (an
#   unknown event, screen, option, debug item or out-of-range debug value, a bad timeline), a
#   start with a folder and a FIFO where the player's files should be, the window under Xvfb
#   (short: two seconds; full: a minute of a race), and (full) two players racing each other.
#
#   scripts/sanitize-program.sh PATH-TO-VELMOR OUTPUT-DIR [ci|short|full|shutdown]
#
# ci is the handful CI runs in each sanitizer build (a returning player's --frames 5, the main
# menu as a start screen, a signal and a window close while the menu loads, a second of a race,
# an unknown screen); shutdown is the end-at-every-moment table alone (CTest runs it in the
# plain build). Each run has its own documents and caches folders below OUTPUT-DIR and its log
# there (<name>.log); the last lines name every run that failed.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: $0 PATH-TO-VELMOR OUTPUT-DIR [ci|short|full|shutdown]"
program="${1:?$usage}"
out="${2:?$usage}"
mode="${3:-short}"
case "$mode" in ci | short | full | shutdown) ;; *) echo "$usage" >&2; exit 2 ;; esac
[ -x "$program" ] || { echo "sanitize-program: $program is not a program" >&2; exit 2; }
# The returning player's save is authored as JSON and made with the build's own sbintool, or,
# in a folder that builds the program alone and takes its game data from another build
# (KORV_DATA_BUILD), with the tool of the build that made the data.
sbintool="$(dirname "$program")/sbintool"
[ -x "$sbintool" ] || sbintool="$(realpath -m "$(dirname "$program")/../data")/../bin/sbintool"
[ -x "$sbintool" ] || { echo "sanitize-program: no sbintool beside $program or its data to make a save with" >&2; exit 2; }
rm -rf "$out"
mkdir -p "$out"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:exitcode=66"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$top/cmake/tsan.supp:halt_on_error=0:exitcode=66:second_deadlock_stack=1"
# Mesa's software renderer draws on the calling thread (its own workers are invisible to
# ThreadSanitizer), and no sound reaches the speakers.
export LP_NUM_THREADS=0 SDL_AUDIODRIVER=dummy
reports='ERROR: (AddressSanitizer|LeakSanitizer|ThreadSanitizer)|WARNING: ThreadSanitizer|runtime error:'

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
# allocator, does), so a bare runtime address as the caller is the unloaded library's. So is a
# bare address the symbolizer gives to the program itself (the driver's pages had been mapped
# just past the program's, as they are in the larger build at -O0): the program is built with
# line tables, and every frame of its own code carries its function and line. Keeping the
# driver loaded to the end (LD_PRELOAD of it) makes these blocks reachable: no leak at all.
unloaded_library_leaks_only() {
    grep -qE 'ERROR: (AddressSanitizer|ThreadSanitizer)|WARNING: ThreadSanitizer|runtime error:' "$1" && return 1
    awk -v program="$(realpath "$program")" '
         function bare(line, module) {
             return line ~ /^ *#1 0x[0-9a-f]+ +\([^ ]*\+0x[0-9a-f]+\)$/ && index(line, "(" module "+0x") > 0
         }
         /^(Direct|Indirect) leak of/ { open = 1; next }
         open && /^ *#1 / {
             leaks++
             if ($0 !~ /<unknown module>/ && $0 !~ /^ *#1 0x[0-9a-f]+ +\([^ ]*lib[at]san\.so[^ ]*\)$/ &&
                 !bare($0, program))
                 ours = 1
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

# home NAME [returning]: the run's own documents and caches folders, with a returning
# player's save (the terms accepted, the tutorial done: the game starts at the main menu's
# load) when asked.
home() {
    local home="$out/$1.home"
    mkdir -p "$home/documents/var" "$home/caches"
    if [ "${2:-}" = returning ]; then
        printf '%s\n' '{"enums": [], "structs": [], "objects": [{"kind": "object", "fields": [
            {"name": "AASAccepted", "type": "Bool", "value": true},
            {"name": "TutorialComplete", "type": "Bool", "value": true}]}]}' >"$home/save.json"
        "$sbintool" to-sbin "$home/save.json" "$home/documents/var/velmor_save.sb" >/dev/null ||
            echo "sanitize-program: the returning player's save could not be made" >&2
    fi
}

# in_home NAME COMMAND...: the command with the run's own folders (those made with home
# beforehand, else empty ones).
in_home() {
    local name="$1"
    shift
    [ -d "$out/$name.home" ] || home "$name"
    KORV_DOCUMENTS_DIR="$out/$name.home/documents" KORV_CACHES_DIR="$out/$name.home/caches" "$@"
}

# run NAME "EXPECTED CODES" ARGUMENTS...: the program with its own folders, headless.
run() {
    local name="$1" expected="$2"
    shift 2
    in_home "$name" "$program" --output "$out/$name.out" "$@" >"$out/$name.log" 2>&1 </dev/null
    check "$name" $? "$expected"
}

# signalled NAME SECONDS ARGUMENTS...: the program, headless, sent SIGTERM that many seconds
# after its first line of output (its own start, past the process's loading, which a signal
# would simply end): the moment it lands at is the point of the run (a loaded machine moves
# it, which is as good a moment). It ends through the game's own end with 0.
signalled() {
    local name="$1" after="$2"
    shift 2
    # exec: the background job is the program itself, which the signal is for.
    in_home "$name" exec "$program" --output "$out/$name.out" "$@" >"$out/$name.log" 2>&1 </dev/null &
    local pid=$! waited=0
    while [ "$waited" -lt 1200 ] && [ ! -s "$out/$name.log" ]; do
        sleep 0.05
        waited=$((waited + 1))
    done
    sleep "$after"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    check "$name" $? 0
}

# windowed NAME "EXPECTED CODES" CLOSE-AFTER ARGUMENTS...: the program in a window under Xvfb;
# with CLOSE-AFTER a number, the window is closed (as its close box does) that many seconds
# after it appeared, else ("-") the run ends by itself.
windowed() {
    local name="$1" expected="$2" close="$3"
    shift 3
    if ! command -v xvfb-run >/dev/null; then
        echo "  $name: skipped (no xvfb-run)"
        return
    fi
    CLOSE_AFTER="$close" CLOSER="$top/scripts/close-window.py" in_home "$name" \
        xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
            "$@" & pid=$!
            if [ "$CLOSE_AFTER" != - ]; then
                python3 "$CLOSER" "$DISPLAY" Velmor --after "$CLOSE_AFTER" || echo "sanitize-program: the window was not closed"
            fi
            wait "$pid"' windowed "$program" --window --output "$out/$name.out" --size 960x640 "$@" \
        >"$out/$name.log" 2>&1 </dev/null
    check "$name" $? "$expected"
}

# The program's end at every moment: each way of ending (the frame limit, a quit step as the
# walk's last step ends the run, SIGTERM, the window's close, an error exit) at each moment it
# can come (the start-up, the main menu's load behind the splash, the main menu, an event's
# load, its race), for a new player and a returning one. Every run ends with its own code and
# no report. quick: a few moments of each; full: a sweep of them.
shutdown_table() {
    local frames signals closes
    if [ "$1" = full ]; then
        frames=(1 2 3 5 8 13 21 34 60 120 400)
        signals=(0 0.05 0.1 0.2 0.4 0.8 1.6 3.2 6.4)
        closes=(0 0.3 1 3 8)
    else
        frames=(1 5 13 60)
        signals=(0 0.5 2)
        closes=(0 1)
    fi
    local n s
    for n in "${frames[@]}"; do
        run "end-frames-$n-new" 0 --frames "$n" --size 480x320
        home "end-frames-$n-returning" returning
        run "end-frames-$n-returning" 0 --frames "$n" --size 480x320
        home "end-quit-$n-returning" returning
        printf '%s quit\n' "$n" >"$out/end-quit-$n.timeline"
        run "end-quit-$n-returning" 0 --timeline "$out/end-quit-$n.timeline" --frames 0 --size 480x320
    done
    printf '0 wait screen 16 300\n1 quit 3\n' >"$out/end-quit-menu.timeline"
    home end-quit-on-the-menu returning
    run end-quit-on-the-menu 3 --timeline "$out/end-quit-menu.timeline" --frames 0 --size 480x320
    for s in "${signals[@]}"; do
        home "end-signal-$s-returning" returning
        signalled "end-signal-$s-returning" "$s" --frames 0 --size 480x320
        signalled "end-signal-$s-race" "$s" --event racer_e01_coast_roadrace --size 480x320
    done
    for s in "${closes[@]}"; do
        home "end-close-$s-returning" returning
        windowed "end-close-$s-returning" 0 "$s"
    done
    # An event's load, its race, and the race's own end.
    run end-frames-5-event 0 --event racer_e01_coast_roadrace --frames 5 --size 480x320
    run end-frames-240-race 0 --event racer_e01_coast_roadrace --frames 240 --size 480x320
    run end-race-over 0 --event racer_e01_coast_roadrace --race-seconds 1 --size 480x320
    # Error exits: an unknown start screen and an unknown debug item, found once start-up has
    # registered them (while the main menu loads); a step that times out while the menu loads;
    # the layout data missing, found in the start-up.
    home end-error-unknown-screen returning
    run end-error-unknown-screen 2 --screen 3 --frames 30 --size 480x320
    home end-error-debug-item returning
    run end-error-debug-item 2 --debug "Cheats/No Such Item" --frames 30 --size 480x320
    printf '0 wait screen 17 0.5\n' >"$out/end-error-step.timeline"
    home end-error-step-times-out returning
    run end-error-step-times-out 1 --timeline "$out/end-error-step.timeline" --frames 0 --size 480x320
    # Made anew each run: a link left by the last one would take the new link inside the real
    # data folder it points at.
    rm -rf "$out/no-layouts"
    mkdir -p "$out/no-layouts/published/layoutdata"
    local data entry
    data="$(dirname "$program")/../data"
    for entry in "$data"/*; do
        [ "$(basename "$entry")" = published ] || ln -s "$(realpath "$entry")" "$out/no-layouts/$(basename "$entry")"
    done
    for entry in "$data"/published/*; do
        [ "$(basename "$entry")" = layoutdata ] || ln -s "$(realpath "$entry")" "$out/no-layouts/published/$(basename "$entry")"
    done
    KORV_RESOURCE_DIR="$out/no-layouts" run end-error-no-layout-data 1 --frames 0 --size 480x320
}

echo "== sanitize-program ($mode): $program"

if [ "$mode" = shutdown ]; then
    shutdown_table full
elif [ "$mode" = ci ]; then
    home menu-load-frames-5 returning
    run menu-load-frames-5 0 --frames 5 --size 480x320
    home screen-16 returning
    run screen-16 0 --screen 16 --frames 60 --size 480x320
    home menu-load-signal returning
    signalled menu-load-signal 0.5 --frames 0 --size 480x320
    home menu-load-close returning
    windowed menu-load-close 0 0.5
    run event-roadrace 0 --event racer_e01_coast_roadrace --race-seconds 1 --size 480x320
    home unknown-screen returning
    run unknown-screen 2 --screen 3 --frames 30 --size 480x320
else
    # The game from its start: a new player's walk is the program run without options.
    run walk-new-player 0
    if [ "$mode" = full ]; then
        # The same folders again: now a returning player's walk.
        mkdir -p "$out/walk-returning.home"
        cp -a "$out/walk-new-player.home/." "$out/walk-returning.home/"
        run walk-returning 0
    fi
    shutdown_table "$([ "$mode" = full ] && echo full || echo quick)"

    # Start screens: the main menu, or every screen of the table over a returning player's
    # start (an id the table has that no screen shows ends with 2).
    if [ "$mode" = full ]; then
        highest="$("$program" --help | sed -n 's/.*start on screen N (1 to \([0-9]*\)).*/\1/p')"
        for ((id = 1; id <= ${highest:-62}; ++id)); do
            home "screen-$id" returning
            run "screen-$id" "0 2" --screen "$id" --frames 60 --size 480x320
        done
    else
        run screen 0 --screen 16 --frames 60 --size 480x320
    fi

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
    # preferences.
    mkdir -p "$out/odd-files.home/documents/var/velmor_save.sb/inside" "$out/odd-files.home/caches"
    mkfifo "$out/odd-files.home/documents/Preferences.json"
    run odd-files 0 --menu --frames 60 --size 480x320

    # The window under Xvfb, with a person's keys in full (a race driven at the keys).
    if [ "$mode" = full ]; then
        printf '1 wait screen 0 300\n' >"$out/window-keys.timeline"
        for ((beat = 2; beat <= 3000; beat += 2)); do printf '%s key-down a\n' "$beat"; done >>"$out/window-keys.timeline"
        windowed window 0 - --input "$out/window-keys.timeline" --event racer_e01_coast_roadrace --frames 3600
    else
        windowed window 0 - --menu --frames 120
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
fi

if [ ${#failed[@]} -eq 0 ]; then
    echo "sanitize-program: $ran runs clean"
    exit 0
fi
echo "sanitize-program: reports or wrong exits in: ${failed[*]}"
exit 1
