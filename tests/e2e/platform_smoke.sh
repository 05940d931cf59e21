#!/usr/bin/env bash
# The platform smoke program in the X server: its window is borderless 960 x 540 at the origin,
# keys reach pad 0 (Space is A with its pressed edge, D holds the left stick right), Escape ends
# it with exit code 0, desktop full screen covers the screen, and the error box belongs to the
# window and ends the program with exit code 1 once dismissed.
#   bash platform_smoke.sh <build dir>      (DISPLAY must be set)
# The server may be shared with other programs, so the window is found by process id, keys are
# sent to it directly, and the whole check is tried up to three times (a real fault fails all).
set -uo pipefail
source "$(dirname "$0")/lib/crash.bash"
BUILD=${1:?build dir}
EXE="$BUILD/tools/platform_smoke"
: "${DISPLAY:?DISPLAY must name the X server}"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
OUT="$WORK/out"
ERR="$WORK/err"
PID=""
WIN=""

# Each program leads a process group of its own, so its error box (shown from a child process)
# ends with it.
stop() {
    if [ -n "$PID" ]; then
        kill -- "-$PID" 2>/dev/null
        sleep 0.2
        # A process inside the error box ignores SIGTERM.
        kill -9 -- "-$PID" 2>/dev/null
        wait "$PID" 2>/dev/null
        reap $?
    fi
    PID=""
}
# A crash is never tried again: its backtrace, then the whole check fails (exit code 3 of an
# attempt).
reap() {
    crash_report "$1" "$PID" "$EXE" && return
    PID=""
    echo "FAIL: the program crashed" >&2
    exit 3
}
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
# Starts the program with the given arguments and sets WIN to its window.
start() {
    local try
    for try in 1 2 3; do
        : >"$OUT"
        : >"$ERR"
        setsid "$EXE" "$@" >"$OUT" 2>"$ERR" &
        PID=$!
        WIN=""
        for _ in $(seq 1 100); do
            # After the first frame, when the window has settled (full screen included).
            if grep -q '^pad0 ' "$OUT"; then
                WIN=$(xdotool search --all --pid "$PID" --name '^MORROWGATE$' 2>/dev/null | tail -n 1)
                [ -n "$WIN" ] && return 0
            fi
            kill -0 "$PID" 2>/dev/null || break
            sleep 0.05
        done
        # A busy server may refuse a connection now and then; start again.
        if ! kill -0 "$PID" 2>/dev/null; then
            wait "$PID"
            reap $?
            grep -q 'not available' "$ERR" && continue
        fi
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
    reap "$rc"
    PID=""
    [ "$rc" = "$1" ] || fail "exit code $rc, expected $1"
}
# Prints a field of xwininfo's report for a window.
field() { xwininfo -id "$1" | sed -n "s/^ *$2: *//p"; }
check_geometry() {
    local win=$1 width=$2 height=$3 x y
    x=$(field "$win" 'Absolute upper-left X')
    y=$(field "$win" 'Absolute upper-left Y')
    [ "$x,$y" = "0,0" ] || fail "window at $x,$y"
    [ "$(field "$win" Width)x$(field "$win" Height)" = "${width}x${height}" ] ||
        fail "window is $(field "$win" Width)x$(field "$win" Height), expected ${width}x${height}"
    [ "$(field "$win" 'Border width')" = 0 ] || fail "border width is $(field "$win" 'Border width')"
    [ "$(field "$win" 'Map State')" = IsViewable ] || fail "window not shown"
}
key() { xdotool "$1" --window "$WIN" "$2"; }
# Escape: the program may be gone before the key's release is sent, which is no fault.
escape() { xdotool key --window "$WIN" Escape 2>/dev/null; }

check_window_and_keys() {
    start
    wait_for '^pad0 connected=1 buttons=0x0000 '
    grep -q '^window 960x540 fullscreen=0$' "$OUT" || fail "window size as the program sees it"
    check_geometry "$WIN" 960 540
    # Borderless: decorations switched off through the Motif hints, or (with no window manager
    # to read them) the window marked transient for the root, which leaves it undecorated.
    local props
    props=$(xprop -id "$WIN")
    if ! echo "$props" | grep -qE '^_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0, 0x0'; then
        echo "$props" | grep -q '^WM_TRANSIENT_FOR(WINDOW)' || fail "window has decorations"
    fi

    key key space
    wait_for '^pad0 connected=1 buttons=0x1000 pressed=0x1000 '
    wait_for '^pad0 connected=1 buttons=0x0000 pressed=0x0000 lx=0 '
    key keydown d
    wait_for '^pad0 connected=1 buttons=0x0000 pressed=0x0000 lx=32767 ly=0 '
    key keyup d
    wait_for '^pad0 connected=1 buttons=0x0000 pressed=0x0000 lx=0 ly=0 rx=0 ry=0 lt=0 rt=0$'
    # A held key reports its press once, however long it is held.
    key keydown x
    sleep 0.2
    key keyup x
    wait_for 'buttons=0x2000 pressed=0x2000 '
    [ "$(grep -c 'buttons=0x2000' "$OUT")" = 1 ] || fail "held X reported more than once"

    escape
    expect_exit 0
    grep -q '^quit$' "$OUT" || fail "no orderly quit"
}

check_fullscreen() {
    # Desktop full screen: the window takes the screen's size without a mode switch.
    local width height
    width=$(xwininfo -root | sed -n 's/^ *Width: *//p')
    height=$(xwininfo -root | sed -n 's/^ *Height: *//p')
    start --fullscreen
    grep -q "^window ${width}x${height} fullscreen=1$" "$OUT" || fail "full screen as the program sees it"
    check_geometry "$WIN" "$width" "$height"
    escape
    expect_exit 0
}

check_error_box() {
    # The box is titled by its caption and owned by the game window; Return dismisses it.
    start --error 'mediaディレクトリを確認できません。'
    local box="" candidate owner
    for _ in $(seq 1 100); do
        for candidate in $(xwininfo -root -tree | grep -F '"エラー"' | awk '{print $1}'); do
            owner=$(xprop -id "$candidate" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# //p')
            if [ -n "$owner" ] && [ "$((owner))" = "$((WIN))" ]; then
                box=$candidate
            fi
        done
        [ -n "$box" ] && break
        kill -0 "$PID" 2>/dev/null || fail "program ended before its error box appeared"
        sleep 0.05
    done
    [ -n "$box" ] || fail "no error box owned by the game window"
    kill -0 "$PID" 2>/dev/null || fail "the box did not wait"
    xdotool key --window "$box" Return
    expect_exit 1
    grep -qF 'エラー: mediaディレクトリを確認できません。' "$ERR" || fail "error text not on stderr"
}

attempt() {
    trap stop EXIT
    check_window_and_keys
    check_fullscreen
    check_error_box
}

[ -x "$EXE" ] || fail "$EXE missing"
for try in 1 2 3; do
    (attempt)
    case $? in
    0)
        echo "platform smoke: ok"
        exit 0
        ;;
    3) exit 1 ;;
    esac
    echo "attempt $try failed" >&2
done
exit 1
