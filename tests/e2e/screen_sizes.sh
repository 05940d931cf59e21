#!/usr/bin/env bash
# The picture is whole and centred on screens larger than the window: on X servers of their own
# (no window manager) of 960 x 540, 1280 x 720, 1920 x 1080 and 1280 x 1024, a full-screen picture
# of four coloured quarters covers the screen, or its width with black bars above and below.
#   screen_sizes.sh <build dir>
set -uo pipefail
source "$(dirname "$0")/lib/crash.bash"
BUILD=$(cd "${1:?build dir}" && pwd)
EXE="$BUILD/tools/present_check"
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
WORK=$(mktemp -d)
XPID=""
PID=""
cleanup() {
    if [ -n "$PID" ]; then
        kill "$PID" 2>/dev/null
        wait "$PID" 2>/dev/null
        # One that ended by itself before a failed check may have crashed.
        crash_report $? "$PID" "$EXE"
    fi
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    cat "$WORK/err" >&2 2>/dev/null
    exit 1
}
[ -x "$EXE" ] || fail "no program at $EXE"

# The colour at x y of the screenshot, as "r,g,b".
colour() { /usr/bin/convert "$WORK/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
expect() {
    local x=$1 y=$2 want=$3 got
    got=$(colour "$x" "$y")
    [ "$got" = "$want" ] || fail "$SIZE: at ($x, $y) the screen shows $got, not $want"
}

for SIZE in 960x540 1280x720 1920x1080 1280x1024; do
    W=${SIZE%x*}
    H=${SIZE#*x}
    Xvfb -displayfd 3 -screen 0 "${SIZE}x24" -nolisten tcp 3>"$WORK/display" 2>/dev/null &
    XPID=$!
    for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
    [ -s "$WORK/display" ] || fail "$SIZE: Xvfb did not start"
    export DISPLAY=":$(cat "$WORK/display")"
    # Emptied here, not by the program's redirection: until the child has opened it, the last
    # size's "shown" would pass for this one's.
    : >"$WORK/out"
    : >"$WORK/err"
    "$EXE" 20 >"$WORK/out" 2>"$WORK/err" &
    PID=$!
    for _ in $(seq 100); do
        grep -q shown "$WORK/out" && break
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q shown "$WORK/out"; then
        if ! kill -0 "$PID" 2>/dev/null; then
            wait "$PID"
            crash_report $? "$PID" "$EXE"
            PID=""
        else
            stack_report "$PID" "$EXE"
        fi
        fail "$SIZE: the picture was not shown"
    fi
    sleep 0.5
    /usr/bin/import -window root "$WORK/shot.png" || fail "$SIZE: no screenshot"
    # The picture's height on this screen; bars share the rest.
    PH=$((W * 540 / 960))
    TOP=$(((H - PH) / 2))
    # The middles of the four quarters, then points 2 pixels inside each corner of the picture.
    expect $((W / 4)) $((TOP + PH / 4)) 255,0,0
    expect $((W * 3 / 4)) $((TOP + PH / 4)) 0,255,0
    expect $((W / 4)) $((TOP + PH * 3 / 4)) 0,0,255
    expect $((W * 3 / 4)) $((TOP + PH * 3 / 4)) 255,255,255
    expect 2 $((TOP + 2)) 255,0,0
    expect $((W - 3)) $((TOP + 2)) 0,255,0
    expect 2 $((TOP + PH - 3)) 0,0,255
    expect $((W - 3)) $((TOP + PH - 3)) 255,255,255
    if [ "$TOP" -gt 0 ]; then
        expect $((W / 2)) $((TOP / 2)) 0,0,0
        expect $((W / 2)) $((H - TOP / 2)) 0,0,0
    fi
    kill "$PID" 2>/dev/null
    wait "$PID" 2>/dev/null
    crash_report $? "$PID" "$EXE" || fail "$SIZE: the program crashed as it ended"
    PID=""
    kill "$XPID" 2>/dev/null
    wait "$XPID" 2>/dev/null
    XPID=""
    : >"$WORK/display"
    echo "$SIZE: whole and centred"
done
