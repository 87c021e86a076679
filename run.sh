#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the program.
# With no arguments and a display to show it on, the game opens in its window to be played;
# without a display it plays the headless walk and says where its frames and sound went.
# Arguments after the script name are passed to the program as they are.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
build="$(./scripts/configure.sh)"
cmake --build "$build" --target velmor

# A display is there when its socket is: an X server's (DISPLAY=:N), a remote one (host:N,
# which the window itself then tries) or a Wayland compositor's.
display_reachable() {
  case "${DISPLAY:-}" in
    "") ;;
    :*)
      local number="${DISPLAY#:}"
      number="${number%%.*}"
      [ -S "/tmp/.X11-unix/X$number" ] && return 0
      ;;
    *) return 0 ;;
  esac
  [ -n "${WAYLAND_DISPLAY:-}" ] && [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/$WAYLAND_DISPLAY" ]
}

keys="the mouse taps and drags; arrow keys steer, A accelerates, Z brakes (held at a standstill: reverse), S is the hand brake, N the nitro, B the rear view, Enter continues, Esc pauses"

if [ $# -gt 0 ]; then
  exec "$build/bin/velmor" "$@"
fi
if display_reachable; then
  echo "run.sh: opening the game in a window ($keys)"
  exec "$build/bin/velmor" --window
fi
status=0
"$build/bin/velmor" || status=$?
echo "run.sh: no display, so this was the headless walk; its last frame (last-frame.png), its sound" \
     "(audio.wav) and the screens it passed (screens.jsonl) are in $(pwd)/out/"
echo "run.sh: to play, run ./run.sh in a desktop session, or ./run.sh --window with DISPLAY set" \
     "(xvfb-run ./run.sh --window for a virtual one); $keys"
exit "$status"
