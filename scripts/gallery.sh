#!/usr/bin/env bash
# Contact sheets of what the game shows, to look at as a player would. Each section drives the
# headless game (build/bin/velmor) through timelines and joins the frames with ImageMagick's
# montage into <out>/<section>.png.
#   scripts/gallery.sh [SECTION...]      (no section: all of them)
# Sections:
#   cars    every car of both careers on its career's car select screen over the 3D main
#           menu, from the front quarter and, turned round in free look, from the other side
# KORV_BUILD_DIR: the build tree (default build); GALLERY_OUT: the folder (default
# <build>/gallery); GALLERY_SIZE: the frames' size (default 960x640). The runs play as a
# returning player, whose save a first start makes once in <out>/player.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORV_BUILD_DIR:-$top/build}"
out="${GALLERY_OUT:-$build/gallery}"
size="${GALLERY_SIZE:-960x640}"
velmor="$build/bin/velmor"
[ -x "$velmor" ] || { echo "gallery: no $velmor (build it first)" >&2; exit 1; }
command -v montage >/dev/null || { echo "gallery: montage (ImageMagick) is missing" >&2; exit 1; }
mkdir -p "$out"

# One headless run of a timeline into a folder of its own, with its own copy of the documents
# folder (the save) given, so every run starts alike; the run's last frame is
# <folder>/last-frame.png.
run_timeline() { # folder documents timeline [velmor options...]
  local folder="$1" documents="$2" timeline="$3"
  shift 3
  rm -rf "$folder"
  mkdir -p "$folder/documents"
  [ -z "$documents" ] || cp -r "$documents/." "$folder/documents/"
  if ! KORV_DOCUMENTS_DIR="$folder/documents" "$velmor" --size "$size" --timeline "$timeline" \
       --output "$folder" "$@" >"$folder/log.txt" 2>&1; then
    echo "gallery: the run in $folder failed (see $folder/log.txt)" >&2
    return 1
  fi
}

# A returning player's save: a new player's first start (terms, the tutorial skipped) played
# once into <out>/player.
returning_player() {
  if [ ! -d "$out/player/documents/var" ]; then
    run_timeline "$out/player" "" "$top/data/published/walk/first-start.timeline"
  fi
  echo "$out/player/documents"
}

# ---- cars ---------------------------------------------------------------------------------

# Each car on its career's car select screen (racer 26, cop 25; reached from the main menu
# through the career hub and the first tier's event page), stepped to with the right arrow,
# painted in its career's colour, after a pause for its load; its other side in free look
# (screen 36) after a drag across the screen. Locked cars are shown unlocked.
gallery_cars() {
  local folder="$out/cars" shots=() player
  player="$(returning_player)"
  mkdir -p "$folder"
  local career disc events screen index side
  for career in racer cop; do
    if [ "$career" = racer ]; then disc=DISC_RACER events=12 screen=26; else disc=DISC_COP events=8 screen=25; fi
    for index in 0 1; do
      for side in front back; do
        local name="${career}_$((index + 1))_$side"
        local timeline="$folder/$name.timeline" frame=60 step x
        {
          echo "0 wait screen 16 60"
          echo "30 tap RADIAL_CENTRE"
          echo "30 wait screen 17 20"
          echo "60 tap $disc"
          echo "60 wait screen $events 20"
          echo "90 tap BTN_CAR"
          echo "90 wait screen $screen 20"
          for ((step = 0; step < index; ++step)); do
            echo "$frame tap ARROW_RIGHT"
            frame=$((frame + 60))
          done
          if [ "$side" = back ]; then
            echo "$((frame + 60)) tap BTN_FREELOOK"
            echo "$((frame + 60)) wait screen 36 20"
            frame=30
            echo "$frame touch-down 1 200 320"
            for x in 260 320 380 440 500 560 620 680 740; do
              frame=$((frame + 2))
              echo "$frame touch-move 1 $x 320"
            done
            echo "$((frame + 2)) touch-up 1 740 320"
          fi
          echo "$((frame + 120)) quit 0"
        } >"$timeline"
        run_timeline "$folder/$name" "$player" "$timeline" --debug "Cheats/Progression/Ignore Locked=on"
        cp "$folder/$name/last-frame.png" "$folder/$name.png"
        shots+=("$folder/$name.png")
      done
    done
  done
  montage "${shots[@]}" -tile 2x -geometry 480x320+4+4 -background '#202020' "$out/cars.png"
  echo "$out/cars.png"
}

sections=("$@")
[ ${#sections[@]} -gt 0 ] || sections=(cars)
for section in "${sections[@]}"; do
  if ! declare -F "gallery_$section" >/dev/null; then
    echo "gallery: no section \"$section\"" >&2
    exit 2
  fi
  "gallery_$section"
done
