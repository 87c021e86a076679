#!/usr/bin/env bash
# Contact sheets of the game's world to look at as a player would, one part at a time:
#   tracks  a fly-over of every track at every time of day, from the chase camera: behind the
#           start line, then the middle of every piece (the shortcut last), with a top view of
#           each generated place (velmor_flyover over the built data)
#
#   scripts/gallery.sh [tracks]...     (default: every part)
#
# Environment: KORV_BUILD_DIR (default build), KORV_GALLERY_DIR (default <build>/gallery),
# KORV_GALLERY_SIZE (frame size, default 480x320). The sheets are PNG files in the gallery
# folder; the frames stay beside them.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORV_BUILD_DIR:-$top/build}"
out="${KORV_GALLERY_DIR:-$build/gallery}"
size="${KORV_GALLERY_SIZE:-480x320}"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(tracks)
mkdir -p "$out"

# sheet OUTPUT TITLE FILES...: the files in a labelled grid, five across.
sheet() {
    local output="$1" title="$2"
    shift 2
    montage -font "$font" -pointsize 11 -label '%t' "$@" -tile 5x -geometry 320x213+3+3 -background '#202020' \
        -fill '#e0e0e0' -title "$title" "$output"
}

# ---- tracks ---------------------------------------------------------------------------------

gallery_tracks() {
    cmake --build "$build" --target velmor_flyover velmor_data >"$out/tracks-build.log" 2>&1 || {
        tail -20 "$out/tracks-build.log"
        return 1
    }
    local variant place status=0
    for variant in coast_day coast_dusk coast_night coast_storm desert_day desert_dusk desert_night \
        mountain_day mountain_dusk mountain_night mountain_storm; do
        place="${variant%%_*}"
        rm -rf "$out/tracks/$variant"
        if ! "$build/bin/velmor_flyover" "$build/data" "/published/tracks/$place/$place.scene.sb" \
            "/published/environments/$variant.prefabs.sb" "$out/tracks/$variant" "$size"; then
            status=1
            continue
        fi
        sheet "$out/tracks-$variant.png" "$variant: start, then every piece" "$out/tracks/$variant"/*.ppm || status=1
    done
    # The generated places seen from above: roads (the shortcut in yellow), scenery in green,
    # the ground light where high.
    local maps=()
    for place in desert mountain; do
        [ -f "$build/data-rules/places/${place}_map.ppm" ] && maps+=("$build/data-rules/places/${place}_map.ppm")
    done
    [ ${#maps[@]} -eq 0 ] || montage -font "$font" -label '%t' "${maps[@]}" -tile x1 -geometry +6+6 -background '#202020' \
        -fill '#e0e0e0' "$out/tracks-maps.png" || status=1
    echo "tracks: $(ls "$out"/tracks-*.png | wc -l) sheets in $out"
    return $status
}

status=0
for part in "${parts[@]}"; do
    case "$part" in
    tracks) gallery_tracks || status=1 ;;
    *)
        echo "usage: $0 [tracks]..." >&2
        exit 2
        ;;
    esac
done
exit $status
