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

source "$(dirname "$0")/lib/game.bash" "$@"

# Voluntary context switches: the paced frames sleep about 60 times a second.
sleeps() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }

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

    # The first screen loads its pictures and music before the first frame, which can take a
    # while on a busy machine: frames must be running within ten seconds.
    local before after running=""
    for _ in $(seq 10); do
        before=$(sleeps "$pid")
        sleep 1
        ended "$pid" && return 2
        after=$(sleeps "$pid")
        if [ $((after - before)) -ge 20 ]; then
            running=yes
            break
        fi
    done
    [ -n "$running" ] || fail "$label: frames stalled ($before -> $after sleeps in 1 s)"

    # Keys other than Escape are swallowed.
    focus "$win"
    timeout 5 xdotool key --window "$win" a Return space 2>/dev/null || true
    sleep 0.3
    ended "$pid" && fail "$label: a key other than Escape ended the game"

    escape_quits "$label" "$pid" "$win"
    return 0
}

# Without a media folder, beside or above: the box, the text on stderr, exit code 1.
no_media() {
    mkdir -p "$WORK/bare/bin"
    cp "$GAME" "$WORK/bare/bin/morrowgate"
    launch "$WORK/bare/bin" ./morrowgate "$WORK/stderr.txt" || return $?
    box_then_exit_1 "no media" "$PID" "$WIN" "$WORK/stderr.txt" \
        $'エラー: mediaディレクトリを確認できません。\nif(RetCode == 0xFFFFFFFF)\nApp::App()' "$WORK/bare/bin"
}

mkdir -p "$WORK/elsewhere"
attempt "started in the build folder" runs_and_quits "build folder" "$BUILD"
attempt "started from another folder" runs_and_quits "other folder" "$WORK/elsewhere"
attempt "no media folder" no_media
