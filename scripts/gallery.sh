#!/usr/bin/env bash
# Contact sheets of what the game shows, to look at as a player would. Each section drives the
# headless game (build/bin/velmor) through timelines and joins the frames with ImageMagick's
# montage into <out>/<section>.png.
#   scripts/gallery.sh [SECTION...]      (no section: all of them)
# Sections:
#   cars    every car of both careers on the car select screen of the 3D main menu, painted
#           in its career's colour, from its front quarter and, turned in free look, from
#           the other side
# KORV_BUILD_DIR: the build tree (default build); GALLERY_OUT: the folder (default
# <build>/gallery); GALLERY_SIZE: the frames' size (default 960x640).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORV_BUILD_DIR:-$top/build}"
out="${GALLERY_OUT:-$build/gallery}"
size="${GALLERY_SIZE:-960x640}"
velmor="$build/bin/velmor"
[ -x "$velmor" ] || { echo "gallery: no $velmor (build it first)" >&2; exit 1; }
command -v montage >/dev/null || { echo "gallery: montage (ImageMagick) is missing" >&2; exit 1; }
mkdir -p "$out"

# One headless run of a timeline into a folder of its own, with a fresh save so every run
# starts alike; the run's last frame is <folder>/last-frame.png.
run_timeline() { # folder timeline [velmor options...]
  local folder="$1" timeline="$2"
  shift 2
  rm -rf "$folder"
  mkdir -p "$folder/documents"
  if ! KORV_DOCUMENTS_DIR="$folder/documents" "$velmor" --size "$size" --timeline "$timeline" \
       --output "$folder" "$@" >"$folder/log.txt" 2>&1; then
    echo "gallery: the run in $folder failed (see $folder/log.txt)" >&2
    return 1
  fi
}

# ---- cars ---------------------------------------------------------------------------------

# The car select screens (cop 25, racer 26): a car's picture is the screen after stepping
# right to it; its other side is free look (screen 36) after a drag across the screen.
gallery_cars() {
  local folder="$out/cars" shots=()
  mkdir -p "$folder"
  local career screen count index side
  for career in racer cop; do
    if [ "$career" = racer ]; then screen=26; else screen=25; fi
    count=2
    for ((index = 0; index < count; ++index)); do
      for side in front back; do
        local name="${career}_$((index + 1))_$side" timeline="$folder/${career}_$((index + 1))_$side.timeline"
        {
          echo "0 wait screen $screen 120"
          local frame=60 step
          for ((step = 0; step < index; ++step)); do
            echo "$frame tap ARROW_RIGHT"
            frame=$((frame + 60))
          done
          if [ "$side" = back ]; then
            echo "$frame tap BTN_FREELOOK"
            echo "$((frame + 1)) wait screen 36 30"
            frame=$((frame + 60))
            local x
            echo "$frame touch-down 1 200 320"
            for x in 260 320 380 440 500 560 620 680 740; do
              frame=$((frame + 2))
              echo "$frame touch-move 1 $x 320"
            done
            echo "$((frame + 2)) touch-up 1 740 320"
            frame=$((frame + 30))
          fi
          echo "$((frame + 90)) quit 0"
        } >"$timeline"
        run_timeline "$folder/$name" "$timeline" --screen "$screen" --debug "Cheats/Progression/Ignore Locked=on"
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
