#!/usr/bin/env bash
# The platform smoke program in the shared X server: its window is borderless 960 x 540 at the
# origin, keys reach pad 0 (Space is A with its pressed edge, D holds the left stick right) and
# Escape ends it with exit code 0.
#   bash platform_smoke.sh <build dir>      (DISPLAY must be set)
set -uo pipefail
BUILD=${1:?build dir}
EXE="$BUILD/tools/platform_smoke"
: "${DISPLAY:?DISPLAY must name the X server}"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

WORK=$(mktemp -d)
OUT="$WORK/out"
PID=""
cleanup() {
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
        kill "$PID" 2>/dev/null
        sleep 0.2
        kill -9 "$PID" 2>/dev/null
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    echo "--- program output:" >&2
    cat "$OUT" "$WORK/err" >&2 2>/dev/null
    exit 1
}
# Waits up to ~5 s for a line matching the pattern in the program's output.
wait_for() {
    for _ in $(seq 1 100); do
        grep -qE "$1" "$OUT" && return 0
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.05
    done
    fail "no line matching '$1'"
}

[ -x "$EXE" ] || fail "$EXE missing"
"$EXE" >"$OUT" 2>"$WORK/err" &
PID=$!

WIN=""
for _ in $(seq 1 100); do
    WIN=$(xdotool search --name '^MORROWGATE$' 2>/dev/null | head -n 1)
    [ -n "$WIN" ] && break
    kill -0 "$PID" 2>/dev/null || fail "program ended before its window appeared"
    sleep 0.05
done
[ -n "$WIN" ] || fail "window not found"
wait_for '^pad0 connected=1 buttons=0x0000 '

INFO=$(xwininfo -id "$WIN")
field() { echo "$INFO" | sed -n "s/^ *$1: *//p"; }
[ "$(field 'Absolute upper-left X')" = 0 ] || fail "x is $(field 'Absolute upper-left X')"
[ "$(field 'Absolute upper-left Y')" = 0 ] || fail "y is $(field 'Absolute upper-left Y')"
[ "$(field Width)" = 960 ] || fail "width is $(field Width)"
[ "$(field Height)" = 540 ] || fail "height is $(field Height)"
[ "$(field 'Border width')" = 0 ] || fail "border width is $(field 'Border width')"
[ "$(field 'Map State')" = IsViewable ] || fail "window not shown"
# Borderless: decorations switched off through the Motif hints, or (with no window manager
# to read them) the window marked transient for the root, which leaves it undecorated.
PROPS=$(xprop -id "$WIN")
if ! echo "$PROPS" | grep -qE '^_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0, 0x0'; then
    echo "$PROPS" | grep -q '^WM_TRANSIENT_FOR(WINDOW)' || fail "window has decorations"
fi

xdotool key space
wait_for '^pad0 connected=1 buttons=0x1000 pressed=0x1000 '
wait_for '^pad0 connected=1 buttons=0x0000 pressed=0x0000 lx=0 '
xdotool keydown d
wait_for '^pad0 connected=1 buttons=0x0000 pressed=0x0000 lx=32767 ly=0 '
xdotool keyup d
wait_for '^pad0 connected=1 buttons=0x0000 pressed=0x0000 lx=0 ly=0 rx=0 ry=0 lt=0 rt=0$'
# A held key reports a press once, however long it is held.
xdotool keydown x
sleep 0.2
xdotool keyup x
wait_for 'buttons=0x2000 pressed=0x2000 '
[ "$(grep -c 'buttons=0x2000' "$OUT")" = 1 ] || fail "held X reported more than once"

xdotool key Escape
for _ in $(seq 1 100); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$PID" 2>/dev/null && fail "still running after Escape"
wait "$PID"
RC=$?
PID=""
[ "$RC" = 0 ] || fail "exit code $RC after Escape"
grep -q '^quit$' "$OUT" || fail "no orderly quit"
echo "platform smoke: ok"
