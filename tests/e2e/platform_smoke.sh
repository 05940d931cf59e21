#!/usr/bin/env bash
# The platform smoke program in the shared X server: its window is borderless 960 x 540 at the
# origin, keys reach pad 0 (Space is A with its pressed edge, D holds the left stick right),
# Escape ends it with exit code 0, desktop full screen covers the screen, and the error box
# belongs to the window and ends the program with exit code 1 once dismissed.
#   bash platform_smoke.sh <build dir>      (DISPLAY must be set)
set -uo pipefail
BUILD=${1:?build dir}
EXE="$BUILD/tools/platform_smoke"
: "${DISPLAY:?DISPLAY must name the X server}"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

WORK=$(mktemp -d)
OUT="$WORK/out"
ERR="$WORK/err"
PID=""
stop() {
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
        kill "$PID" 2>/dev/null
        sleep 0.2
        # A process inside the error box ignores SIGTERM.
        kill -9 "$PID" 2>/dev/null
    fi
    PID=""
}
cleanup() {
    stop
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    echo "--- program output:" >&2
    cat "$OUT" "$ERR" >&2 2>/dev/null
    exit 1
}
# Waits up to ~5 s for a line matching the pattern in the program's output.
wait_for() {
    for _ in $(seq 1 100); do
        grep -qE "$1" "$OUT" && return 0
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.05
    done
    grep -qE "$1" "$OUT" || fail "no line matching '$1'"
}
# Starts the program with the given arguments and sets WIN to its window. Other programs may
# share the X server, so the window is found by process and keys are sent to it directly.
start() {
    local attempt
    for attempt in 1 2 3; do
        : >"$OUT"
        : >"$ERR"
        "$EXE" "$@" >"$OUT" 2>"$ERR" &
        PID=$!
        WIN=""
        for _ in $(seq 1 100); do
            WIN=$(xdotool search --pid "$PID" --name '^MORROWGATE$' 2>/dev/null | head -n 1)
            [ -n "$WIN" ] && return 0
            kill -0 "$PID" 2>/dev/null || break
            sleep 0.05
        done
        # A busy shared server may refuse a connection now and then; try again.
        kill -0 "$PID" 2>/dev/null || ! grep -q 'not available' "$ERR" || { wait "$PID"; continue; }
        fail "window not found"
    done
    fail "program could not reach the X server"
}
# Waits up to ~5 s for the program to end and checks its exit code.
expect_exit() {
    for _ in $(seq 1 100); do
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$PID" 2>/dev/null && fail "still running; expected exit code $1"
    wait "$PID"
    local rc=$?
    PID=""
    [ "$rc" = "$1" ] || fail "exit code $rc, expected $1"
}
# Prints a field of xwininfo's report for a window.
field() { xwininfo -id "$1" | sed -n "s/^ *$2: *//p"; }
check_geometry() {
    local win=$1 width=$2 height=$3
    [ "$(field "$win" 'Absolute upper-left X')" = 0 ] || fail "x is $(field "$win" 'Absolute upper-left X')"
    [ "$(field "$win" 'Absolute upper-left Y')" = 0 ] || fail "y is $(field "$win" 'Absolute upper-left Y')"
    [ "$(field "$win" Width)" = "$width" ] || fail "width is $(field "$win" Width), expected $width"
    [ "$(field "$win" Height)" = "$height" ] || fail "height is $(field "$win" Height), expected $height"
    [ "$(field "$win" 'Border width')" = 0 ] || fail "border width is $(field "$win" 'Border width')"
    [ "$(field "$win" 'Map State')" = IsViewable ] || fail "window not shown"
}

[ -x "$EXE" ] || fail "$EXE missing"

# The window, the keyboard as pad 0 and Escape.
start
wait_for '^pad0 connected=1 buttons=0x0000 '
grep -q '^window 960x540 fullscreen=0$' "$OUT" || fail "window size as the program sees it"
check_geometry "$WIN" 960 540
# Borderless: decorations switched off through the Motif hints, or (with no window manager
# to read them) the window marked transient for the root, which leaves it undecorated.
PROPS=$(xprop -id "$WIN")
if ! echo "$PROPS" | grep -qE '^_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0, 0x0'; then
    echo "$PROPS" | grep -q '^WM_TRANSIENT_FOR(WINDOW)' || fail "window has decorations"
fi

xdotool key --window "$WIN" space
wait_for '^pad0 connected=1 buttons=0x1000 pressed=0x1000 '
wait_for '^pad0 connected=1 buttons=0x0000 pressed=0x0000 lx=0 '
xdotool keydown --window "$WIN" d
wait_for '^pad0 connected=1 buttons=0x0000 pressed=0x0000 lx=32767 ly=0 '
xdotool keyup --window "$WIN" d
wait_for '^pad0 connected=1 buttons=0x0000 pressed=0x0000 lx=0 ly=0 rx=0 ry=0 lt=0 rt=0$'
# A held key reports its press once, however long it is held.
xdotool keydown --window "$WIN" x
sleep 0.2
xdotool keyup --window "$WIN" x
wait_for 'buttons=0x2000 pressed=0x2000 '
[ "$(grep -c 'buttons=0x2000' "$OUT")" = 1 ] || fail "held X reported more than once"

xdotool key --window "$WIN" Escape
expect_exit 0
grep -q '^quit$' "$OUT" || fail "no orderly quit"

# Desktop full screen: the window takes the screen's size without a mode switch.
ROOT_W=$(xwininfo -root | sed -n 's/^ *Width: *//p')
ROOT_H=$(xwininfo -root | sed -n 's/^ *Height: *//p')
start --fullscreen
wait_for '^pad0 '
grep -q "^window ${ROOT_W}x${ROOT_H} fullscreen=1$" "$OUT" || fail "full screen as the program sees it"
check_geometry "$WIN" "$ROOT_W" "$ROOT_H"
xdotool key --window "$WIN" Escape
expect_exit 0

# The error box: titled by its caption, owned by the game window, dismissed with Return.
start --error 'mediaディレクトリを確認できません。'
# Boxes of other programs may be up too: take the one that belongs to our window.
BOX=""
for _ in $(seq 1 100); do
    for candidate in $(xwininfo -root -tree | grep -F '"エラー"' | awk '{print $1}'); do
        OWNER=$(xprop -id "$candidate" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# //p')
        if [ -n "$OWNER" ] && [ "$((OWNER))" = "$((WIN))" ]; then
            BOX=$candidate
        fi
    done
    [ -n "$BOX" ] && break
    kill -0 "$PID" 2>/dev/null || fail "program ended before its error box appeared"
    sleep 0.05
done
[ -n "$BOX" ] || fail "no error box owned by the game window"
kill -0 "$PID" 2>/dev/null || fail "the box did not wait"
xdotool key --window "$BOX" Return
expect_exit 1
grep -qF 'エラー: mediaディレクトリを確認できません。' "$ERR" || fail "error text not on stderr"

echo "platform smoke: ok"
