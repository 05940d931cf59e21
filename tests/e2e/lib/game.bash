# What the end-to-end scripts of the game share: starting the real game under X, finding its
# window, sending it keys, waiting for it to end, and trying a check again when another program on
# the shared X server disturbed it.
#
# Sourced with the script's arguments, the build folder first:
#   source "$(dirname "$0")/lib/game.bash" "$@"
# It sets BUILD, GAME (the executable) and WORK (a scratch folder), makes the game talk to X with
# no sound device, and sets the EXIT trap that ends every game started and removes WORK.

BUILD=$(cd "${1:?usage: $0 <build dir>}" && pwd) || exit 1
GAME="$BUILD/morrowgate"
: "${DISPLAY:?needs an X display}"
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null
WORK=$(mktemp -d)
PIDS=()

# Ends every game this script started that still runs, with whatever it started itself (the
# error box runs in a child process): each game leads a process group of its own.
stop_games() {
    for pid in "${PIDS[@]}"; do
        kill -9 -- "-$pid" 2>/dev/null
        kill -9 "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    PIDS=()
}
cleanup() {
    stop_games
    rm -rf "$WORK"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP PIPE

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -x "$GAME" ] || fail "no executable at $GAME"

# A process that has ended stays a zombie until waited for.
ended() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 0
    [ -z "$state" ] || [ "$state" = Z ]
}

# Waits for the process to end and sets CODE to its exit code (124 while it still runs after the
# given tenths of a second, 10 s by default).
wait_exit() {
    local pid=$1
    CODE=124
    for _ in $(seq "${2:-100}"); do
        if ended "$pid"; then
            wait "$pid"
            CODE=$?
            return
        fi
        sleep 0.1
    done
}

# The game window of a process (the display may hold other programs' windows of the same name).
game_window() {
    local pid=$1
    for _ in $(seq 100); do
        local id
        id=$(xdotool search --all --pid "$pid" --name '^MORROWGATE$' 2>/dev/null | head -1)
        if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then
            echo "$id"
            return 0
        fi
        ended "$pid" && return 1
        sleep 0.1
    done
    return 1
}

# The game takes keys only while its window has the keyboard focus.
focus() {
    timeout 5 xdotool windowraise "$1" 2>/dev/null || true
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
}

# Starts the game in a folder; sets PID and WIN. Returns 2 when the start was disturbed (the
# display refused the window, or an outside key ended the game), 1 when it failed.
launch() {
    local dir=$1 exe=$2 errors=$3
    # A key held down elsewhere would reach the game as soon as its window takes the focus.
    xdotool keyup Escape 2>/dev/null || true
    # Its output goes to files, so no game can keep the test's own output open.
    (cd "$dir" && exec setsid "$exe" >"$WORK/stdout.txt" 2>"$errors") &
    PID=$!
    PIDS+=("$PID")
    WIN=$(game_window "$PID") && return 0
    wait_exit "$PID"
    if grep -q 'ウインドウ作成に失敗しました' "$errors" || [ "$CODE" = 0 ]; then
        return 2
    fi
    echo "the game ended with $CODE before its window appeared: $(cat "$errors")" >&2
    return 1
}

# Sends Escape to the window and expects the game to end with 0.
escape_quits() {
    local label=$1 pid=$2 win=$3
    focus "$win"
    timeout 5 xdotool key --window "$win" Escape 2>/dev/null || true
    wait_exit "$pid" 50
    if [ "$CODE" = 124 ]; then
        # The focus may have been taken between the two calls.
        focus "$win"
        timeout 5 xdotool key --window "$win" Escape 2>/dev/null || true
        wait_exit "$pid" 50
    fi
    [ "$CODE" = 0 ] || fail "$label: exit code $CODE after Escape, expected 0"
}

# Runs a check (a command that returns 0 passed, 2 disturbed from outside, else failed) up to
# three times.
attempt() {
    local label=$1
    shift
    for _ in 1 2 3; do
        "$@"
        case $? in
        0)
            echo "ok: $label"
            return
            ;;
        2)
            echo "retry: $label was disturbed from outside" >&2
            stop_games
            ;;
        *) fail "$label" ;;
        esac
    done
    fail "$label: disturbed three times"
}
