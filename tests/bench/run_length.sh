#!/usr/bin/env bash
# How long a run that times out lasts in wall-clock time, as the real game plays it on a software
# rasterizer pinned to two cores (taskset -c 0,1, Mesa's llvmpipe, below 60 frames a second) under
# an X server of its own (Xvfb, 960 x 540). Keys drive it as a player would: the title, the menu's
# tutorial, the pages of tutorial stage 1, a short recording of its alter, then the main ball's run,
# left alone until its time is up. libgame_marks.so, built beside the benchmarks and preloaded into
# the game, notes when each sound starts and stops and counts the frames presented: the run's music
# (Sounds/Execution.wav) plays from the run's first update to its time-out, 1924 updates of 1/60 s,
# so at any frame rate it should last 1924 / 60 = 32.07 s. The updates after the one that starts
# the run: 123 under the run's banner (PhaseMoveObject: one for its jump to full size, then 91 and
# 31 updates of 0.0166666 s until its FullSizeSeconds and ShrinkSeconds are reached), and 1801
# steps of the run's clock (PhaseClock: steps of 1/60 s until past its 30 s limit). The test
# GameStagePhases.ARunThatTimesOutKeepsItsMusicFor1924Updates derives the count from those
# constants, checks it against the game and checks that it is still the 1924 used here.
#   tests/bench/run_length.sh <build dir> [runs, 1 by default]
# Prints the load average, then per run the music's wall-clock length, its difference from 32.07 s
# and the frames presented a second.
set -uo pipefail

BUILD_GIVEN=${1:?usage: $0 <build dir> [runs]}
RUNS=${2:-1}
UPDATES=1924

source "$(dirname "$0")/../e2e/lib/xvfb.bash"
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }

source "$(dirname "$0")/../e2e/lib/game.bash" "$BUILD_GIVEN"
trap 'cleanup; stop_xvfb' EXIT
export SDL_AUDIODRIVER=dummy

SHIM="$BUILD/tests/bench/libgame_marks.so"
[ -e "$SHIM" ] || fail "missing $SHIM (build the game_marks target)"
MARKS="$WORK/marks.txt"

# The bytes of a sound as the game queues it: the PCM data of the WAV file (whole frames).
pcm_bytes() {
    local file=$1 offset=12 id size align=1
    while [ "$offset" -lt "$(stat -c %s "$file")" ]; do
        id=$(dd if="$file" bs=1 skip="$offset" count=4 2>/dev/null)
        size=$(od -An -tu4 -j $((offset + 4)) -N4 "$file" | tr -d ' ')
        [ "$id" = "fmt " ] && align=$(od -An -tu2 -j $((offset + 20)) -N2 "$file" | tr -d ' ')
        if [ "$id" = data ]; then
            echo $((size - size % align))
            return
        fi
        offset=$((offset + 8 + size + size % 2))
    done
    fail "no data in $file"
}
RUN_MUSIC=$(pcm_bytes "$BUILD/media/Sounds/Execution.wav")
RECORDING_MUSIC=$(pcm_bytes "$BUILD/media/Sounds/Operation.wav")

# The game pinned to two cores with the shim, started by the library's launch.
cat >"$WORK/pinned" <<EOF
#!/bin/sh
export LD_PRELOAD="$SHIM" MORROWGATE_GAME_MARKS_FILE="$MARKS"
exec taskset -c 0,1 "$GAME"
EOF
chmod +x "$WORK/pinned"

# The last line of the marks for a sound: "play ..." or "stop ..." (empty when none yet).
last_of() { awk -v bytes="$1" '$2 == bytes { line = $0 } END { print line }' "$MARKS" 2>/dev/null; }
playing() { [[ "$(last_of "$1")" == play* ]]; }

one_run() {
    local label="run length"
    : >"$MARKS"
    start_in_mode "$label" 0 "$BUILD" "$WORK/pinned" || return $?
    local pid=$PID win=$WIN
    # A turns the pages, starts the alter's recording, ends it once its banner has passed, and
    # starts the main ball's run once the ball is selected.
    local waited=0
    until grep -q "^play $RUN_MUSIC " "$MARKS"; do
        ended "$pid" && return 2
        [ $waited -lt 120 ] || fail "$label: no run started"
        press "$win" space
        sleep 1
        playing "$RECORDING_MUSIC" && sleep 3
        waited=$((waited + 1))
    done
    local start stop
    start=$(grep -m1 "^play $RUN_MUSIC " "$MARKS")
    for _ in $(seq 900); do
        ended "$pid" && return 2
        stop=$(awk -v bytes="$RUN_MUSIC" '$1 == "play" && $2 == bytes { on = 1 } $1 == "stop" && $2 == bytes && on { print; exit }' "$MARKS")
        [ -n "$stop" ] && break
        sleep 0.1
    done
    [ -n "$stop" ] || fail "$label: the run did not time out within 90 s"
    escape_quits "$label" "$pid" "$win"
    read -r _ _ t0 p0 <<<"$start"
    read -r _ _ t1 p1 <<<"$stop"
    awk -v t0="$t0" -v t1="$t1" -v p0="$p0" -v p1="$p1" -v n="$UPDATES" 'BEGIN {
        s = (t1 - t0) / 1e9; want = n / 60
        printf "run: the music played %.3f s (%d updates of 1/60 s: %.3f s), %+.2f %%, %.1f frames a second\n",
            s, n, want, (s / want - 1) * 100, (p1 - p0) / s }'
    return 0
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$RUNS"); do
    attempt "a run that times out, on two cores" one_run
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
