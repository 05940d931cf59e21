#!/usr/bin/env bash
# Makes the README's pictures of the game by playing the built game with the keyboard, as the
# end-to-end tests do, on an X server of its own: the title, the menu, a tutorial page, a stage
# while its alter is recorded, the run with the alter replaying, the pause, the result, the opening
# screen of an arcade stage and the stage select screen.
# The play is on tutorial stage 1 with its goal moved in line with the main ball and blocks along
# the ball's way (in a copy of the media folder), so that holding the stick forward brings the
# ball home whichever way the camera has turned.
#   tools/screenshots.sh [build dir]      (default: build; writes docs/screens/*.png)
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="$ROOT/docs/screens"

source "$ROOT/tests/e2e/lib/xvfb.bash"
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }

source "$ROOT/tests/e2e/lib/game.bash" "${1:-$ROOT/build}"
trap 'cleanup; stop_xvfb' EXIT
mkdir -p "$OUT"

DIR="$WORK/game"
mkdir -p "$DIR"
cp "$GAME" "$DIR/morrowgate"
cp -rL "$BUILD/media" "$DIR/media"
{
    for _ in $(seq 9); do echo "0,floor,floor,floor,floor,floor"; done
    echo "1,floor,player,floor,alter,0"
    for _ in $(seq 7); do echo "1,floor,0,floor,0,0"; done
    echo "1,floor,goal,floor,0,0"
} >"$DIR/media/GameStage/GameStage_Tutorial_1.csv"

no_panel() { ! shows "$1" "$TEXTURES/Tutorial/Tutorial_2.png" 9 3.75 12 9 0.12; }
# The result's heading stands at (0, 5) or, beside the caption of a stage, at (-2, 5).
result() { shows "$1" "$TEXTURES/Result.png" 0 5 13 15 || shows "$1" "$TEXTURES/Result.png" -2 5 13 15; }

# Holds keys down together for the seconds given.
hold() {
    local seconds=$1
    shift
    focus "$WIN"
    for key in "$@"; do xdotool keydown --window "$WIN" "$key"; done
    sleep "$seconds"
    for key in "$@"; do xdotool keyup --window "$WIN" "$key"; done
}
save() {
    shot "$OUT/$1.png" || fail "no picture $1"
    echo "wrote docs/screens/$1.png"
}

# Title, menu, then the tutorial stage: the alter rolls ahead while it is recorded, then the main
# ball runs to the goal while the alter replays, and the result counts up.
launch "$DIR" ./morrowgate "$WORK/stderr.txt" || fail "the game did not start"
expect_picture "$PID" 300 title "the title never showed"
# The title and its prompt fade in a second after the screen has cleared.
sleep 2
save title
to_menu screenshots "$PID" "$WIN" || fail "no menu"
sleep 1.5
save menu
choose_mode screenshots "$PID" "$WIN" 0 || fail "no tutorial"
PAGE=0
expect_picture "$PID" 300 page "no tutorial page"
# The panel opens in a quarter second.
sleep 0.5
save tutorial-page
for PAGE in 1 2; do
    press_until "$PID" "$WIN" space page "page $PAGE did not follow"
done
press_until "$PID" "$WIN" space no_panel "the panel did not close"
press_until "$PID" "$WIN" space recording "no recording"
# The banner holds the controls for two seconds.
sleep 2.2
hold 0.8 w
save recording
sleep 0.5
press_until "$PID" "$WIN" space not_recording "the recording did not stop"
# The main ball is selected a second after the recording.
sleep 1.5
press_until "$PID" "$WIN" space running "no run"
sleep 2.2
hold 0.6 w
save replay
# The pause over the run; A on its first choice, Resume, plays on.
press_until "$PID" "$WIN" Return paused "no pause"
sleep 1
save pause
press_until "$PID" "$WIN" space not_paused "Resume did not leave the pause"
sleep 1
hold 4 w
expect_picture "$PID" 300 result "no result"
sleep 3
save result
escape_quits screenshots "$PID" "$WIN"

# The opening screen of arcade stage 1.
start_in_mode screenshots 1 || fail "no arcade"
expect_picture "$PID" 300 opening "no opening screen"
sleep 1.5
save opening
escape_quits screenshots "$PID" "$WIN"

# The stage select screen on stage 3.
launch "$BUILD" "$GAME" "$WORK/stderr.txt" || fail "the game did not start"
to_menu screenshots "$PID" "$WIN" || fail "no menu"
choose_mode screenshots "$PID" "$WIN" 3 || fail "no stage select"
sleep 2
press "$WIN" d
sleep 0.3
press "$WIN" d
sleep 1.5
save stage-select
escape_quits screenshots "$PID" "$WIN"
