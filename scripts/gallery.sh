#!/usr/bin/env bash
# Contact sheets of what the game shows, to look at as a player would. Each section drives the
# headless game (build/bin/velmor) through timelines and joins the frames with ImageMagick's
# montage into <out>/<section>.png.
#   scripts/gallery.sh [SECTION...]      (no section: all of them)
# Sections:
#   cars    every car of both careers from the front on the car select screen over the 3D
#           main menu (each racer's car beside a cop's); from behind in a race of its career;
#           and each car from all sides in its career's free look, the camera spun once round
#           it by a drag (<out>/cars-<car>.png)
#   tracks  every track at every time of day from the chase camera: behind the start line,
#           then the middle of every piece (the shortcut last), drawn by velmor_flyover, one
#           sheet a variant (<out>/tracks-<variant>.png); and the generated places seen from
#           above (<out>/tracks-maps.png)
# KORV_BUILD_DIR: the build tree (default build); GALLERY_OUT: the folder (default
# <build>/gallery); GALLERY_SIZE: the frames' size (default 960x640; the fly-overs take
# GALLERY_TRACK_SIZE, default 480x320, the race's benchmark size). The runs play as a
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
  if ! KORV_DOCUMENTS_DIR="$folder/documents" "$velmor" --size "$size" --timeline "$timeline" --frames 0 \
       --output "$folder" "$@" >"$folder/log.txt" 2>&1; then
    echo "gallery: the run in $folder failed (see $folder/log.txt)" >&2
    return 1
  fi
}

# A returning player's save: a new player's first start played once into <out>/player, the
# game's own walk (terms, the tutorial, the first racer event).
returning_player() {
  if [ ! -f "$out/player/documents/var/velmor_save.sb" ]; then
    rm -rf "$out/player"
    mkdir -p "$out/player/documents"
    if ! KORV_DOCUMENTS_DIR="$out/player/documents" "$velmor" --seed 7 --size "$size" --output "$out/player" \
         >"$out/player/log.txt" 2>&1; then
      echo "gallery: the first start in $out/player failed (see $out/player/log.txt)" >&2
      return 1
    fi
  fi
  echo "$out/player/documents"
}

# ---- cars ---------------------------------------------------------------------------------

# A copy of the returning player's save with the careers' selected cars: racer, cop.
save_with_cars() { # folder racer cop
  local folder="$1"
  rm -rf "$folder"
  mkdir -p "$folder"
  cp -r "$(returning_player)/." "$folder/"
  "$build/bin/sbintool" to-json "$folder/var/velmor_save.sb" "$folder/save.json" >/dev/null
  python3 - "$folder/save.json" "$2" "$3" <<'PY'
import json, sys
path, racer, cop = sys.argv[1:]
save = json.load(open(path))
fields = [f for f in save['objects'][0]['fields'] if f['name'] not in ('CarSelectedRacer', 'CarSelectedCop')]
fields += [{'name': 'CarSelectedRacer', 'type': 'String', 'value': racer},
           {'name': 'CarSelectedCop', 'type': 'String', 'value': cop}]
save['objects'][0]['fields'] = fields
json.dump(save, open(path, 'w'))
PY
  "$build/bin/sbintool" to-sbin "$folder/save.json" "$folder/var/velmor_save.sb" >/dev/null
  rm "$folder/save.json"
}

# The cars on the racer's car select screen (26), reached from the main menu through the
# career hub and the first tier's event page: the selected racer's car on the left, the
# selected cop's car beside it, from the front. Then the racers' cars from behind, as their
# driver sees them from the chase camera eight seconds into the racer career's first event,
# and the cop's first car in the cop career's first event (which drives that car whatever
# the save selects). The save selects each pair in turn.
gallery_cars() {
  local folder="$out/cars" shots=() pair racer cop car event
  mkdir -p "$folder"
  for pair in "racer_car_01 cop_car_01" "racer_car_02 cop_car_02"; do
    read -r racer cop <<<"$pair"
    save_with_cars "$folder/save_$racer" "$racer" "$cop"
    local name="${racer}_${cop}_select" timeline="$folder/${racer}_${cop}_select.timeline"
    {
      echo "0 wait screen 16 60"
      echo "30 tap RADIAL_CENTRE"
      echo "30 wait screen 17 20"
      echo "60 tap DISC_RACER"
      echo "60 wait screen 12 20"
      echo "90 tap BTN_CAR"
      echo "90 wait screen 26 20"
      echo "210 quit 0"
    } >"$timeline"
    run_timeline "$folder/$name" "$folder/save_$racer" "$timeline"
    cp "$folder/$name/last-frame.png" "$folder/$name.png"
    shots+=("$folder/$name.png")
    local cars="$racer"
    [ "$cop" != cop_car_01 ] || cars="$racer $cop"
    for car in $cars; do
      if [ "$car" = "$racer" ]; then event=racer_e01_coast_roadrace; else event=cop_e01_coast_interceptor; fi
      rm -rf "$folder/${car}_race"
      mkdir -p "$folder/${car}_race/documents"
      cp -r "$folder/save_$racer/." "$folder/${car}_race/documents/"
      if ! KORV_DOCUMENTS_DIR="$folder/${car}_race/documents" "$velmor" --size "$size" --event "$event" \
           --race-seconds 8 --output "$folder/${car}_race" >"$folder/${car}_race/log.txt" 2>&1; then
        echo "gallery: the race in $folder/${car}_race failed (see its log.txt)" >&2
        return 1
      fi
      cp "$folder/${car}_race/last-frame.png" "$folder/${car}_race.png"
      shots+=("$folder/${car}_race.png")
    done
  done
  montage "${shots[@]}" -tile 3x -geometry 480x320+4+4 -background '#202020' "$out/cars.png"
  echo "$out/cars.png"
  # Every car from all sides: the career's car select, free look, and a drag that spins the
  # camera once round the car; the free look's first frame and then the spin, one sheet a car
  # (<out>/cars-<car>.png).
  local career disc page screen shown start frame picks
  for pair in "racer_car_01 cop_car_01" "racer_car_02 cop_car_02"; do
    read -r racer cop <<<"$pair"
    for career in racer cop; do
      if [ "$career" = racer ]; then car=$racer disc=DISC_RACER page=12 screen=26; else car=$cop disc=DISC_COP page=8 screen=25; fi
      local timeline="$folder/${car}_freelook.timeline"
      {
        echo "0 wait screen 16 60"
        echo "30 tap RADIAL_CENTRE"
        echo "30 wait screen 17 20"
        echo "60 tap $disc"
        echo "60 wait screen $page 20"
        echo "90 tap BTN_CAR"
        echo "90 wait screen $screen 20"
        echo "150 tap BTN_FREELOOK"
        echo "150 wait screen 36 20"
        # A steady drag across the screen (20 px a frame keeps the orbit at its top speed),
        # let go after 46 frames: the camera goes once round the car and a little more as it
        # slows down.
        echo "200 touch-down 1 20 400"
        for ((frame = 1; frame <= 46; ++frame)); do echo "$((200 + frame)) touch-move 1 $((20 + 20 * frame)) 400"; done
        echo "247 touch-up 1 940 400"
        echo "380 quit 0"
      } >"$timeline"
      run_timeline "$folder/${car}_freelook" "$folder/save_$racer" "$timeline" --every 6
      shown=$(python3 -c 'import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e.get("event") == 1096 and e.get("screen") == 36:
        print(e["frame"]); break' "$folder/${car}_freelook/screens.jsonl")
      [ -n "$shown" ] || { echo "gallery: no free look in $folder/${car}_freelook" >&2; return 1; }
      # From the free look's first frame to the end, every 12th frame (the spin's frames about
      # 30 degrees apart).
      picks=()
      local first=""
      for frame in $(ls "$folder/${car}_freelook" | sed -n 's/^frame-0*\([0-9][0-9]*\)\.png$/\1/p' | sort -n); do
        [ "$frame" -ge "$shown" ] || continue
        [ -n "$first" ] || first=$frame
        [ $(((frame - first) % 12)) -ne 0 ] || picks+=("$folder/${car}_freelook/$(printf 'frame-%06d.png' "$frame")")
      done
      montage "${picks[@]}" -tile 6x -geometry 320x213+3+3 -background '#202020' "$out/cars-$car.png"
      echo "$out/cars-$car.png"
    done
  done
}

# ---- tracks -------------------------------------------------------------------------------

gallery_tracks() {
  local font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf track_size="${GALLERY_TRACK_SIZE:-480x320}" variant place
  cmake --build "$build" --target velmor_flyover velmor_data >"$out/tracks-build.log" 2>&1 || {
    tail -20 "$out/tracks-build.log" >&2
    return 1
  }
  for variant in coast_day coast_dusk coast_night coast_storm desert_day desert_dusk desert_night \
      mountain_day mountain_dusk mountain_night mountain_storm; do
    place="${variant%%_*}"
    rm -rf "$out/tracks/$variant"
    "$build/bin/velmor_flyover" "$build/data" "/published/tracks/$place/$place.scene.sb" \
      "/published/environments/$variant.prefabs.sb" "$out/tracks/$variant" "$track_size" >/dev/null 2>"$out/tracks-$variant.log"
    montage -font "$font" -pointsize 11 -label '%t' "$out/tracks/$variant"/*.ppm -tile 5x -geometry 320x213+3+3 \
      -background '#202020' -fill '#e0e0e0' -title "$variant: start, then every piece" "$out/tracks-$variant.png"
    echo "$out/tracks-$variant.png"
  done
  # Roads (the shortcut in yellow), scenery in green, the ground lighter where higher.
  local maps=()
  for place in desert mountain; do
    [ ! -f "$build/data-rules/places/${place}_map.ppm" ] || maps+=("$build/data-rules/places/${place}_map.ppm")
  done
  if [ ${#maps[@]} -gt 0 ]; then
    montage -font "$font" -label '%t' "${maps[@]}" -tile x1 -geometry +6+6 -background '#202020' -fill '#e0e0e0' \
      "$out/tracks-maps.png"
    echo "$out/tracks-maps.png"
  fi
}

sections=("$@")
[ ${#sections[@]} -gt 0 ] || sections=(cars tracks)
for section in "${sections[@]}"; do
  if ! declare -F "gallery_$section" >/dev/null; then
    echo "gallery: no section \"$section\"" >&2
    exit 2
  fi
  "gallery_$section"
done
