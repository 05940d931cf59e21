# An X server of the script's own: Xvfb on the first free display, the game's 960 x 540 by
# default, with no TCP. Safe under set -e. Sourced by the scripts that need one (the test run, the soak of the real
# game, the benchmarks and tools that play or draw it).
#
# start_xvfb [WIDTHxHEIGHT]: starts it, exports DISPLAY and sets XVFB_PID; returns 1, with the
# server stopped and XVFB_PID empty, when it has not answered within 10 s.
XVFB_PID=""
start_xvfb() {
    local size=${1:-960x540} file
    file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$file" 2>/dev/null &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$file" ] && break
        sleep 0.1
    done
    if [ ! -s "$file" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
        rm -f "$file"
        return 1
    fi
    export DISPLAY=":$(cat "$file")"
    rm -f "$file"
}

# stop_xvfb: ends the server start_xvfb started, if any; never fails, so it may end a script
# run with set -e.
stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    XVFB_PID=""
}
