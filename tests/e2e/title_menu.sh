#!/usr/bin/env bash
# The real game under X from its first screen: the title shows (3 s after the start the middle of
# the screen is not black; on a slow software renderer a little later), a key press brings the mode
# menu, and Escape ends the game with 0. A screen is told by its likeness to the README's
# pictures of it (docs/title.png, docs/menu.png, drawn by the gl test of the two screens).
#   title_menu.sh <build dir>
set -uo pipefail

source "$(dirname "$0")/lib/game.bash" "$@"
title_then_menu() {
    launch "$BUILD" "$GAME" "$WORK/stderr.txt" || return $?
    local pid=$PID win=$WIN
    sleep 3
    to_menu "title and menu" "$pid" "$win" || return $?
    sleep 1
    shot "$WORK/menu.png"
    menu "$WORK/menu.png" || fail "the menu did not stay"

    escape_quits "title and menu" "$pid" "$win"
    return 0
}

attempt "the title, then the menu after a key, then Escape" title_then_menu
