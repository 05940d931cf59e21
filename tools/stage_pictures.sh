#!/usr/bin/env bash
# The stage select's pictures of the arcade stages and their contact sheet:
#   media/Texture/StageSelect/Stage_<n>.png   256 x 192 (the 8 x 6 units the stage select shows it
#                                             at), the field as its opening screen shows it, drawn
#                                             at 640 x 480 and scaled down
#   docs/stage-pictures.png                   the twenty pictures in one sheet
# Usage: tools/stage_pictures.sh [BUILD_DIR]   (builds the tool; draws on llvmpipe in its own Xvfb
# unless DISPLAY is set; needs ImageMagick's convert and montage)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
for tool in convert montage; do
    command -v "$tool" >/dev/null || {
        echo "stage_pictures.sh: needs ImageMagick's $tool (imagemagick); bash tools/deps.sh installs it" >&2
        exit 1
    }
done
cmake --build "$build" --target stage_pictures -j3
source "$root/tools/draw_display.bash"
ALSOFT_DRIVERS=null "$build/tools/stage_pictures" "$work" 1 20 >/dev/null
sheet=()
for n in $(seq 1 20); do
    [ -f "$work/Stage_$n.ppm" ] || continue
    convert "$work/Stage_$n.ppm" -resize 256x192 -strip "$root/media/Texture/StageSelect/Stage_$n.png"
    sheet+=("$root/media/Texture/StageSelect/Stage_$n.png")
done
# Stages 1 to 20 left to right, top to bottom.
montage "${sheet[@]}" -tile 5x -geometry 256x192+4+4 -background '#202020' -depth 8 -strip \
    "PNG24:$root/docs/stage-pictures.png"
echo "wrote ${#sheet[@]} pictures and docs/stage-pictures.png"
