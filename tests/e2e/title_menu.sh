#!/usr/bin/env bash
# The real game under X from its first screen: the title shows (3 s after the start the middle of
# the screen is not black; on a slow software renderer a little later), a key press brings the mode
# menu, and Escape ends the game with 0. A screen is told by its likeness to the README's
# pictures of it (docs/title.png, docs/menu.png, drawn by the gl test of the two screens).
#   title_menu.sh <build dir>
set -uo pipefail

source "$(dirname "$0")/lib/game.bash" "$@"
DOCS=$(cd "$(dirname "$0")/../../docs" && pwd)

# The game's 960 x 540 picture, from the window at the screen's origin.
shot() { import -window root -crop 960x540+0+0 +repage "$1" 2>/dev/null; }
# The mean brightness, 0 to 1, of the middle third of a picture.
middle() { convert "$1" -crop 320x180+320+180 +repage -format '%[fx:mean]' info:; }
# The root mean square difference, 0 to 1, of two pictures.
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# The sky turns and the prompt and the cursor blink, so a live screen differs from its picture by
# up to about 0.09; the two screens differ from each other by about 0.25.
looks_like() { above 0.12 "$(difference "$1" "$DOCS/$2.png")"; }
lit() { above "$(middle "$1")" 0.05; }
title() { lit "$1" && looks_like "$1" title; }
menu() { looks_like "$1" menu; }

# Takes pictures every 0.2 s until the test on the picture's file passes; at most the tenths of
# a second given. Returns 2 when the game ended meanwhile.
wait_picture() {
    local pid=$1 file=$2 limit=$3 check=$4
    for _ in $(seq $((limit / 2))); do
        ended "$pid" && return 2
        shot "$file" && "$check" "$file" && return 0
        sleep 0.2
    done
    return 1
}

title_then_menu() {
    launch "$BUILD" "$GAME" "$WORK/stderr.txt" || return $?
    local pid=$PID win=$WIN
    sleep 3
    wait_picture "$pid" "$WORK/seen.png" 300 title || {
        [ $? = 2 ] && return 2
        fail "the title never showed (middle $(middle "$WORK/seen.png"), $(difference "$WORK/seen.png" "$DOCS/title.png") from its picture)"
    }

    # A key held for a few frames, so the frame that reads pad 0 sees it go down; pressed again
    # (three times at most) only while the title still stands, as the menu would take a second
    # press for its own choice.
    local shown=""
    for _ in 1 2 3; do
        focus "$win"
        timeout 5 xdotool keydown --window "$win" space 2>/dev/null || true
        sleep 0.2
        timeout 5 xdotool keyup --window "$win" space 2>/dev/null || true
        if wait_picture "$pid" "$WORK/seen.png" 100 menu; then
            shown=yes
            break
        fi
        ended "$pid" && return 2
        title "$WORK/seen.png" || fail "neither title nor menu after a key ($(difference "$WORK/seen.png" "$DOCS/menu.png") from the menu's picture)"
    done
    [ -n "$shown" ] || fail "no menu after the title"
    sleep 1
    shot "$WORK/menu.png"
    menu "$WORK/menu.png" || fail "the menu did not stay"

    escape_quits "title and menu" "$pid" "$win"
    return 0
}

attempt "the title, then the menu after a key, then Escape" title_then_menu
