#!/usr/bin/env bash
# Start-up time and peak memory, measured under X (Xvfb) with Mesa's llvmpipe:
#   - start-up: from the launch of the real game to its first presented frame (the title's), five
#     runs; the moment of the present comes from libfirst_present.so preloaded into the game;
#   - peak memory: the peak resident set (VmHWM) of the soak on the OpenGL backend, which plays the
#     game's own scene from the title through the menu, every mode, the stage select, the stage
#     opening and the play stage under random pad input for the given frames.
#   tests/bench/startup_memory.sh <build dir> [frames of the memory run, 6000 by default]
set -uo pipefail

BUILD=$(cd "${1:?usage: $0 <build dir> [frames]}" && pwd) || exit 1
FRAMES=${2:-6000}
: "${DISPLAY:?needs an X display}"
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
SHIM="$BUILD/tests/bench/libfirst_present.so"
for need in "$BUILD/morrowgate" "$SHIM" "$BUILD/tests/soak/soak"; do
    [ -e "$need" ] || { echo "missing $need (build the game, first_present and soak)" >&2; exit 1; }
done
WORK=$(mktemp -d)
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
times=()
for run in 1 2 3 4 5; do
    mark="$WORK/present.$run"
    start=$(date +%s%N)
    (cd "$BUILD" && MORROWGATE_FIRST_PRESENT_FILE="$mark" LD_PRELOAD="$SHIM" exec ./morrowgate \
        >"$WORK/out.txt" 2>&1) &
    GAME_PID=$!
    for _ in $(seq 300); do
        [ -s "$mark" ] && break
        sleep 0.1
    done
    if [ ! -s "$mark" ]; then
        echo "run $run: no frame presented within 30 s: $(cat "$WORK/out.txt")" >&2
        exit 1
    fi
    sleep 1
    peak=$(awk '/^VmHWM:/ { print $2 / 1024 }' "/proc/$GAME_PID/status" 2>/dev/null)
    kill -9 "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
    GAME_PID=""
    ms=$((($(cat "$mark") - start) / 1000000))
    times+=("$ms")
    echo "run $run: title's first frame presented ${ms} ms after the launch; peak resident ${peak} MB a second later"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "start-up: median ${median} ms (runs: ${times[*]})"

echo "memory run: the soak on OpenGL for $FRAMES frames"
"$BUILD/tests/soak/soak" --gl --frames "$FRAMES" | tee "$WORK/soak.txt"
