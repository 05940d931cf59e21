#!/usr/bin/env bash
# The real game under X: it opens its 960 x 540 window at (0, 0) named "MORROWGATE", keeps running
# frames and leaves with 0 on Escape, also when started from another folder; without a media
# folder it shows the error box, prints the text on stderr and leaves with 1 once the box is
# dismissed.
#   game_window.sh <build dir>
#
# The X server may be shared with other programs that press keys of their own, so a run that an
# outside key ended early (before this script pressed anything) is tried again, up to three times.
set -uo pipefail

BUILD=$(cd "${1:?build dir}" && pwd)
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

# Voluntary context switches: the paced frames sleep about 60 times a second.
sleeps() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }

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

# One run from a folder: window, frames, swallowed keys, Escape.
runs_and_quits() {
    local label=$1 dir=$2
    launch "$dir" "$GAME" "$WORK/stderr.txt" || return $?
    local pid=$PID win=$WIN
    local info
    info=$(xwininfo -id "$win")
    grep -q 'Absolute upper-left X: *0$' <<<"$info" || fail "$label: window not at x 0"
    grep -q 'Absolute upper-left Y: *0$' <<<"$info" || fail "$label: window not at y 0"
    grep -q 'Width: 960$' <<<"$info" || fail "$label: width is not 960"
    grep -q 'Height: 540$' <<<"$info" || fail "$label: height is not 540"
    grep -q 'Border width: 0$' <<<"$info" || fail "$label: the window has a border"
    xprop -id "$win" WM_NAME | grep -q '"MORROWGATE"' || fail "$label: title is not MORROWGATE"

    local before after
    before=$(sleeps "$pid")
    sleep 1
    ended "$pid" && return 2
    after=$(sleeps "$pid")
    [ $((after - before)) -ge 20 ] || fail "$label: frames stalled ($before -> $after sleeps in 1 s)"

    # Keys other than Escape are swallowed.
    focus "$win"
    timeout 5 xdotool key --window "$win" a Return space 2>/dev/null || true
    sleep 0.3
    ended "$pid" && fail "$label: a key other than Escape ended the game"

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
    return 0
}

# Without a media folder, beside or above: the box, the text on stderr, exit code 1.
no_media() {
    mkdir -p "$WORK/bare/bin"
    cp "$GAME" "$WORK/bare/bin/morrowgate"
    launch "$WORK/bare/bin" ./morrowgate "$WORK/stderr.txt" || return $?
    local pid=$PID win=$WIN
    local box="" owner
    owner=$(printf '0x%x' "$win")
    for _ in $(seq 100); do
        # Found by its caption, and it must belong to this game's window.
        for id in $(xwininfo -root -tree | awk '/"エラー"/ {print $1}'); do
            if xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -qi "$owner\$"; then
                box=$id
            fi
        done
        [ -n "$box" ] && break
        ended "$pid" && fail "no media: the game ended without its error box"
        sleep 0.1
    done
    [ -n "$box" ] || fail "no media: no error box captioned エラー"
    sleep 0.3
    # Dismissed by an outside key already: try again.
    ended "$pid" && return 2
    timeout 5 xdotool key --window "$box" Return 2>/dev/null || true
    wait_exit "$pid"
    [ "$CODE" = 1 ] || fail "no media: exit code $CODE, expected 1"
    local expected actual
    expected=$'エラー: mediaディレクトリを確認できません。\nif(RetCode == 0xFFFFFFFF)\nApp::App()'
    actual=$(tr -d '\r' <"$WORK/stderr.txt")
    [[ "$actual" == *"$expected"* ]] || fail "no media: stderr was: $actual"
    return 0
}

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

mkdir -p "$WORK/elsewhere"
attempt "started in the build folder" runs_and_quits "build folder" "$BUILD"
attempt "started from another folder" runs_and_quits "other folder" "$WORK/elsewhere"
attempt "no media folder" no_media
