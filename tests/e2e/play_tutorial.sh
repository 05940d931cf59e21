#!/usr/bin/env bash
# A player's first run with the keyboard: the title, a key, the menu's tutorial entry, tutorial
# stage 1 with the first page of its panel in the upper right, Space turning the pages and closing
# the panel on the third, Space starting the recording of the alter (the "recording" picture in the
# upper left) and Space stopping it (the picture gone), then Escape, which ends the game with 0.
#   play_tutorial.sh <build dir>
set -uo pipefail

source "$(dirname "$0")/lib/game.bash" "$@"

# None of the stage's pages (the panel has shut).
no_panel() {
    local n
    for n in 0 1 2; do
        shows "$1" "$TEXTURES/Tutorial/Tutorial_$n.png" 9 3.75 12 9 0.12 && return 1
    done
    return 0
}

tutorial_run() {
    local label="tutorial stage 1"
    start_in_mode "$label" 0 || return $?
    local pid=$PID win=$WIN

    # The stage is built and fades in with its panel open on the first page; each Space turns a
    # page, and the third closes the panel.
    PAGE=0
    expect_picture "$pid" 300 page "$label: no first page of the panel" || return $?
    for PAGE in 1 2; do
        press_until "$pid" "$win" space page "$label: page $PAGE did not follow" || return $?
    done
    press_until "$pid" "$win" space no_panel "$label: the panel did not close" || return $?
    recording "$WORK/seen.png" && fail "$label: recording before any press"

    # A recording of the selected alter, then its end. The banner that flies in as it starts
    # holds the controls for two seconds.
    press_until "$pid" "$win" space recording "$label: Space did not start a recording" || return $?
    sleep 2
    press_until "$pid" "$win" space not_recording "$label: Space did not stop the recording" || return $?
    still 3 not_recording "$label: the recording went on"

    escape_quits "$label" "$pid" "$win"
    return 0
}

attempt "title, menu, tutorial stage 1 with its pages, a recording, Escape" tutorial_run
