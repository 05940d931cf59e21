#!/usr/bin/env bash
# The real game under random keys on an X server of its own (Xvfb, 960 x 540): the built
# executable from its title, keys of the keyboard pad (sticks, camera, zoom, A, START, the
# shoulder buttons and the rest; never Escape, which closes the game) held for 0.05 to 1 s at a
# time, drawn from the seed, for the seconds given. The game runs as shipped, on its fixed step:
# each drawn frame runs as many 1/60 s updates as the wall clock holds. It fails when the game dies
# or ends before the time is up, shows its error box ("エラー"), or does not end with 0 on Escape
# afterwards.
#   game_soak.sh <build dir> [seconds, 40 by default] [seed, 1 by default]
set -uo pipefail

SECONDS_GIVEN=${2:-40}
SEED=${3:-1}

# Its own X server, so no other program's window takes the keys and the keys reach nothing else.
source "$(dirname "$0")/../e2e/lib/xvfb.bash"
start_xvfb || { echo "FAIL: Xvfb did not start" >&2; exit 1; }

source "$(dirname "$0")/../e2e/lib/game.bash" "$@"
# The library's EXIT trap ends the games and removes WORK; the X server goes after them.
trap 'cleanup; stop_xvfb' EXIT

# A and START count several times over, so the run gets past the title and the menus.
KEYS=(w a s d Up Down Left Right i j k l r f space space space z Return Return p q e x BackSpace)
RANDOM=$SEED

# Fails when the game has ended or shows its error box.
check_alive() {
    if ended "$PID"; then
        wait_exit "$PID" 1
        fail "the game ended with $CODE after $1 keys: $(tr -d '\r' <"$WORK/stderr.txt")"
    fi
    if xwininfo -root -tree 2>/dev/null | grep -q '"エラー"'; then
        fail "an error box after $1 keys: $(tr -d '\r' <"$WORK/stderr.txt")"
    fi
}

# Started as the library's launch does, with a minute for the window: under a loaded machine a
# software renderer can take many seconds to start.
(cd "$BUILD" && exec setsid "$GAME" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt") &
PID=$!
PIDS+=("$PID")
WIN=""
for _ in 1 2 3 4 5 6; do
    WIN=$(game_window "$PID") && break
    ended "$PID" && break
done
[ -n "$WIN" ] || fail "no game window within a minute: $(cat "$WORK/stderr.txt")"

keys=0
end=$((SECONDS + SECONDS_GIVEN))
while [ "$SECONDS" -lt "$end" ]; do
    key=${KEYS[RANDOM % ${#KEYS[@]}]}
    hold=$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 0.05 + (r % 96) / 100 }')
    press "$WIN" "$key" "$hold"
    keys=$((keys + 1))
    check_alive "$keys"
done
grep -qE 'Sanitizer|runtime error' "$WORK/stderr.txt" && fail "a sanitizer report: $(cat "$WORK/stderr.txt")"
escape_quits "after $keys random keys" "$PID" "$WIN"
echo "ok: $keys random keys in ${SECONDS_GIVEN} s (seed $SEED), no error box, Escape ended the game with 0"
