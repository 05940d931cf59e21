#!/usr/bin/env bash
# The real game with no display to open: with DISPLAY unset, with DISPLAY or WAYLAND_DISPLAY naming
# a display nothing answers, and with SDL_VIDEODRIVER=x11 and no server, it ends within 5 s with
# exit code 1, stderr saying in plain words that no display could be opened, what must name one and
# the value that was tried (or that none was set), then the error box's own text; the box itself,
# which could not show either, is not tried. Asked for by name, SDL's off-screen driver still runs
# the game unseen.
#   no_display.sh <build dir>
# Needs no X server; any the caller has is hidden from the game.
set -uo pipefail

source "$(dirname "$0")/lib/crash.bash"

BUILD=$(cd "${1:?usage: $0 <build dir>}" && pwd) || exit 1
GAME="$BUILD/morrowgate"
WORK=$(mktemp -d)
PID=""
cleanup() {
    if [ -n "$PID" ]; then
        kill -9 -- "-$PID" 2>/dev/null
        wait "$PID" 2>/dev/null
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP PIPE

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

[ -x "$GAME" ] || {
    echo "FAIL: no executable at $GAME" >&2
    exit 1
}

# A display number no server holds: neither its lock file nor its socket exists.
NO_SERVER=""
for number in $(seq 917 999); do
    if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
        NO_SERVER=":$number"
        break
    fi
done
[ -n "$NO_SERVER" ] || {
    echo "FAIL: no free display number" >&2
    exit 1
}

PLAIN="no display could be opened"
WHAT="DISPLAY or WAYLAND_DISPLAY must name one"
BOX=$'エラー: ウインドウ作成に失敗しました'

# Starts the game with the variables given (on top of no display at all: no DISPLAY, no
# WAYLAND_DISPLAY and a runtime folder without a Wayland socket); sets PID.
start() {
    mkdir -p "$WORK/runtime"
    chmod 700 "$WORK/runtime"
    setsid env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$WORK/runtime" \
        ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$@" "$GAME" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt" &
    PID=$!
}

# Waits up to the tenths of a second given; sets CODE to the exit code, or 124 while it runs.
wait_exit() {
    wait_for_exit "$PID" "$1" "$GAME"
    [ "$CODE" = 124 ] || PID=""
}

# Kills the game started last, if it still runs.
stop() {
    if [ -n "$PID" ]; then
        kill -9 -- "-$PID" 2>/dev/null
        wait "$PID" 2>/dev/null
        PID=""
    fi
}

# The game must end by itself within 5 s with 1, the plain cause naming what was tried (the second
# argument) and the box's text, and no box tried.
no_window() {
    local label=$1 tried=$2 before=$failures
    shift 2
    start "$@"
    wait_exit 50
    local errors
    errors=$(cat "$WORK/stderr.txt")
    if [ "$CODE" = 124 ]; then
        stack_report "$PID" "$GAME"
        stop
        fail "$label: still running after 5 s ($errors)"
        return
    fi
    [ "$CODE" = 1 ] || fail "$label: exit code $CODE, expected 1 ($errors)"
    [[ "$errors" == *"$PLAIN"*"$WHAT"* ]] || fail "$label: stderr does not say that $PLAIN and that $WHAT: $errors"
    [[ "$errors" == *"$WHAT, $tried"* ]] || fail "$label: stderr does not say \"$tried\": $errors"
    [[ "$errors" == *"$BOX"* ]] || fail "$label: stderr lacks the box's text: $errors"
    [[ "$errors" != *"message box:"* ]] || fail "$label: the error box was tried: $errors"
    ! grep -qE 'Sanitizer|runtime error' <<<"$errors" || fail "$label: a sanitizer report: $errors"
    [ $failures -ne "$before" ] || echo "ok: $label"
}

NONE_SET="and neither is set"
ANSWERED="named none that answered"
no_window "DISPLAY unset" "$NONE_SET"
no_window "DISPLAY naming no server ($NO_SERVER)" "and DISPLAY=\"$NO_SERVER\" $ANSWERED" DISPLAY="$NO_SERVER"
no_window "WAYLAND_DISPLAY naming no socket" "and WAYLAND_DISPLAY=\"wayland-917\" $ANSWERED" \
    WAYLAND_DISPLAY=wayland-917
no_window "SDL_VIDEODRIVER=x11 without a server" "and DISPLAY=\"$NO_SERVER\" $ANSWERED" \
    SDL_VIDEODRIVER=x11 DISPLAY="$NO_SERVER"
no_window "SDL_VIDEODRIVER=x11 and DISPLAY unset" "$NONE_SET" SDL_VIDEODRIVER=x11

# Asked for by name, the off-screen driver is no fallback: the game starts and keeps running.
start SDL_VIDEODRIVER=offscreen
wait_exit 30
if [ "$CODE" = 124 ]; then
    stop
    echo "ok: SDL_VIDEODRIVER=offscreen runs"
else
    fail "SDL_VIDEODRIVER=offscreen: ended with $CODE ($(cat "$WORK/stderr.txt"))"
fi

[ $failures -eq 0 ] || exit 1
