#!/usr/bin/env bash
# An arcade run with the keyboard: the menu's arcade entry, the opening screen of stage 1 with its
# caption and prompt, Space into the play stage, Space to start a phase (the recording or running
# picture in the upper left), Enter to pause (the pause heading and its choices), S to move the
# cursor to Retry and Space to play the stage again from its start (no pause, no phase picture, not
# the menu), then Escape, which ends the game with 0.
#   play_arcade.sh <build dir>
set -uo pipefail

source "$(dirname "$0")/lib/game.bash" "$@"

# The phase picture of the HUD: recording an alter or running.
in_phase() { recording "$1" || running "$1"; }
# The play stage before any phase: lit, with no caption, no phase picture and no pause.
playing() {
    lit "$1" && ! shows "$1" "$TEXTURES/StageText.png" -3 6 10 10 && ! in_phase "$1" && ! paused "$1" &&
        ! menu "$1"
}

arcade_run() {
    start_in_mode arcade 1 || return $?
    local pid=$PID win=$WIN

    expect_picture "$pid" 300 opening "arcade: no opening screen of stage 1 with its caption" || return $?
    press "$win" space
    expect_picture "$pid" 300 playing "arcade: Space on the opening screen did not start the play" || return $?

    # A phase to leave behind: the recording of the first alter, or the run of a stage without one.
    press_until "$pid" "$win" space in_phase "arcade: Space did not start a phase" || return $?
    # The banner of the new phase holds the controls for about two seconds, and the pause waits
    # for them: Enter is pressed once a second until it pauses (it does nothing in the pause), so
    # the phase runs only briefly before it and far from its end after Resume or Retry.
    press_until "$pid" "$win" Return paused "arcade: Enter did not pause" 5 30 || return $?

    press "$win" s
    sleep 0.5
    press "$win" space
    expect_picture "$pid" 300 playing "arcade: Retry did not start the stage again" || return $?
    # Resume would show the same for a moment while its fade dims the phase picture; the stage
    # played anew stays before its first phase.
    still 5 playing "arcade: the stage went on after Retry"

    escape_quits arcade "$pid" "$win"
    return 0
}

attempt "menu, arcade, the opening of stage 1, play, pause, Retry, Escape" arcade_run
