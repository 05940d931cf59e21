#!/usr/bin/env bash
# The stage select screen with the keyboard: the menu's fourth entry, stage 1 with its number and
# picture, D (the stick right) twice to stage 3 with its number and picture, Enter (START) back to
# the menu, then Escape, which ends the game with 0.
#   stage_select.sh <build dir>
set -uo pipefail

source "$(dirname "$0")/lib/game.bash" "$@"

# The selected number: two digits of Number.png (eleven cells of 128 pixels), 2 units large at
# (-1, -5) and (1, -5).
for n in 0 1 3; do convert "$TEXTURES/Number.png" -crop "128x128+$((n * 128))+0" +repage "$WORK/digit-$n.png"; done
number() { shows "$1" "$WORK/digit-0.png" -1 -5 2 2 && shows "$1" "$WORK/digit-$STAGE.png" 1 -5 2 2; }
# The selected stage's picture, or the art for a stage without one: 8 by 6 units at (0, 0.5), its
# edge under the white frame. A stage's own picture must be nearer than the other stages' ones.
picture() {
    local file="$TEXTURES/StageSelect/Stage_$2.png"
    [ -f "$file" ] || file="$TEXTURES/StageSelect/Stage_TextureNULL.png"
    laid_difference "$1" "$file" 0 0.5 8 6 0.5
}
stage_shown() {
    local file=$1 own other n
    number "$file" || return 1
    own=$(picture "$file" "$STAGE") || return 1
    above 0.09 "$own" || return 1
    for n in 1 2 3; do
        [ "$n" = "$STAGE" ] || [ ! -f "$TEXTURES/StageSelect/Stage_$n.png" ] && continue
        other=$(picture "$file" "$n") || return 1
        above "$other" "$own" || return 1
    done
}

select_run() {
    local label="stage select"
    start_in_mode "$label" 3 || return $?
    local pid=$PID win=$WIN

    STAGE=1
    expect_picture "$pid" 150 stage_shown "$label: no picture of stage 1" || return $?
    press "$win" d
    sleep 0.3
    STAGE=3
    press_until "$pid" "$win" d stage_shown "$label: no picture of stage 3 after two steps right" || return $?
    press_until "$pid" "$win" Return menu "$label: Enter did not lead back to the menu" || return $?

    escape_quits "$label" "$pid" "$win"
    return 0
}

attempt "menu, stage select, two steps right to stage 3, Enter back to the menu, Escape" select_run
