#!/usr/bin/env bash
# The tutorial's nine pages from the game's own renderer, and the sheet that sets each page beside a
# frame of its stage:
#   media/Texture/Tutorial/Tutorial_<n>.png   384 x 288, the panel's size on the 960 x 540 screen
#   docs/tutorial-pages.png                   each page and the frame of its stage it was taken at
#   docs/media-contact-sheet.png              made again with the new pages
# tools/tutorial_pictures plays each tutorial stage by its shipped solution and takes its pictures;
# tools/media/generate.py composes them with the words and the pad and keyboard caps.
# Usage: tools/tutorial_pages.sh [BUILD_DIR]   (builds the tool; draws on llvmpipe in its own Xvfb
# unless DISPLAY is set; needs Debian's Python with Pillow and NumPy, see tools/media/README.md)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
if ! /usr/bin/python3 -c 'import PIL, numpy' 2>/dev/null; then
    echo "tutorial_pages.sh: needs Debian's Python with Pillow and NumPy (python3-pil, python3-numpy);" \
        "bash tools/deps.sh installs them" >&2
    exit 1
fi
cmake --build "$build" --target tutorial_pictures -j3
source "$root/tools/draw_display.bash"
ALSOFT_DRIVERS=null "$build/tools/tutorial_pictures" "$work/shots" >/dev/null
/usr/bin/python3 "$root/tools/media/generate.py" --only tutorial --shots "$work/shots"
