#!/usr/bin/env bash
# The README's first play, timed from a fresh clone: clones a repository (this one's committed HEAD
# by default), runs its play command (tools/play.sh) on an X server of its own, and prints the
# seconds from the command's start to the title's first showing, with the build steps it ran and
# the load average. The packages must be installed already (tools/deps.sh), so that the figure is
# the build and the start alone. A list of CPUs pins the play command to them (taskset -c).
#   tests/bench/first_play.sh [repository] [cpus, e.g. 0,1]
set -uo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
REPOSITORY=${1:-$(cd "$HERE/../.." && pwd)}
CPUS=${2:-}

source "$HERE/../e2e/lib/xvfb.bash"
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }
CLONE=$(mktemp -d)
PLAY=""
finish() {
    [ -z "$PLAY" ] || { kill -9 -- "-$PLAY" && wait "$PLAY"; } 2>/dev/null
    stop_xvfb
    rm -rf "$CLONE"
}
trap finish EXIT
git clone -q "$REPOSITORY" "$CLONE/repo" || exit 1

START=$(date +%s.%N)
(cd "$CLONE/repo" && exec setsid env SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    ${CPUS:+taskset -c "$CPUS"} bash tools/play.sh >"$CLONE/play.log" 2>&1) &
PLAY=$!
# The build, then the game's window; the play command ends in the game itself (exec).
until [ -x "$CLONE/repo/build/morrowgate" ] && xdotool search --name '^MORROWGATE$' >/dev/null 2>&1; do
    if ! kill -0 "$PLAY" 2>/dev/null; then
        echo "the play command ended before the game's window showed:" >&2
        tail -5 "$CLONE/play.log" >&2
        exit 1
    fi
    sleep 0.5
done
source "$HERE/../e2e/lib/game.bash" "$CLONE/repo/build"
trap 'cleanup; finish' EXIT
wait_picture "$PLAY" "$WORK/seen.png" 600 title || fail "the title never showed"
END=$(date +%s.%N)
STEPS=$(grep -cE '^\[[0-9]+/[0-9]+\]' "$CLONE/play.log")
echo "first play: $(awk -v a="$START" -v b="$END" 'BEGIN { printf "%.1f", b - a }') s to the title," \
    "$STEPS build steps, on ${CPUS:-all $(nproc)} CPUs; load average $(cut -d' ' -f1-3 /proc/loadavg)"
