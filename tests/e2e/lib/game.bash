# What the end-to-end scripts of the game share: starting the real game under X, finding its
# window, sending it keys, waiting for it to end, and trying a check again when another program on
# the shared X server disturbed it.
#
# Sourced with the script's arguments, the build folder first:
#   source "$(dirname "$0")/lib/game.bash" "$@"
# It sets BUILD, GAME (the executable), TEXTURES (its media's), DOCS (the README's pictures) and
# WORK (a scratch folder),
# makes the game talk to X with no sound device, and sets the EXIT trap that ends every game
# started and removes WORK. A game that crashes prints its backtrace (crash.bash) and fails the
# check, never counting as disturbed from outside.

source "$(dirname "${BASH_SOURCE[0]}")/crash.bash"

BUILD=$(cd "${1:?usage: $0 <build dir>}" && pwd) || exit 1
GAME="$BUILD/morrowgate"
TEXTURES="$BUILD/media/Texture"
DOCS=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../docs" && pwd)
: "${DISPLAY:?needs an X display}"
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null
WORK=$(mktemp -d)
PIDS=()
# The executable of each game started, by process id.
declare -A PROGRAM=()

# Ends every game this script started that still runs, with whatever it started itself (the
# error box runs in a child process): each game leads a process group of its own.
stop_games() {
    for pid in "${PIDS[@]}"; do
        kill -9 -- "-$pid" 2>/dev/null
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        # One that had ended by itself may have crashed.
        crash_report $? "$pid" "${PROGRAM[$pid]:-$GAME}"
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

# Waits for a game this script started to end and sets CODE to its exit code (124 while it still
# runs after the given tenths of a second, 10 s by default).
wait_exit() {
    wait_for_exit "$1" "${2:-100}" "${PROGRAM[$1]:-$GAME}"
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
    [[ "$exe" == /* ]] && PROGRAM[$PID]=$exe || PROGRAM[$PID]=$(cd "$dir" && pwd)/$exe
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
            stop_games
            [ -z "$CRASHED" ] || fail "$label: the game crashed"
            echo "retry: $label was disturbed from outside" >&2
            ;;
        *) fail "$label" ;;
        esac
    done
    fail "$label: disturbed three times"
}

# Holds a key down for a few frames, so the frame that reads pad 0 sees it go down.
press() {
    local win=$1 key=$2
    focus "$win"
    timeout 5 xdotool keydown --window "$win" "$key" 2>/dev/null || true
    sleep "${3:-0.2}"
    timeout 5 xdotool keyup --window "$win" "$key" 2>/dev/null || true
}

# ---- Pictures of the window

# The game's 960 x 540 picture, from the window at the screen's origin.
shot() { import -window root -crop 960x540+0+0 +repage "$1" 2>/dev/null; }
# The mean brightness, 0 to 1, of the middle third of a picture.
middle() { convert "$1" -crop 320x180+320+180 +repage -format '%[fx:mean]' info:; }
# The root mean square difference, 0 to 1, of two pictures.
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# The sky turns and the prompt and the cursor blink, so a live screen differs from its picture by
# up to about 0.09; the title and the menu differ from each other by about 0.25.
looks_like() { above 0.12 "$(difference "$1" "$DOCS/$2.png")"; }
lit() { above "$(middle "$1")" 0.05; }
title() { lit "$1" && looks_like "$1" title; }
menu() { looks_like "$1" menu; }

# Takes pictures every 0.2 s until the test on the picture's file passes; at most the tenths of
# a second given. Returns 2 when the game ended meanwhile.
wait_picture() {
    local pid=$1 file=$2 limit=$3 check=$4
    for _ in $(seq $((limit / 2))); do
        ended "$pid" && return 2
        shot "$file" && "$check" "$file" && return 0
        sleep 0.2
    done
    return 1
}

# From the start of the game to its mode menu: waits for the title (on a slow software renderer
# its first screen can take a while), then presses Space (three times at most, and only while the
# title still stands, as the menu would take a second press for its own choice) until the menu
# shows. Returns 2 when the game ended meanwhile.
to_menu() {
    local label=$1 pid=$2 win=$3
    wait_picture "$pid" "$WORK/seen.png" 300 title || {
        [ $? = 2 ] && return 2
        fail "$label: the title never showed (middle $(middle "$WORK/seen.png"), $(difference "$WORK/seen.png" "$DOCS/title.png") from its picture)"
    }
    for _ in 1 2 3; do
        press "$win" space
        wait_picture "$pid" "$WORK/seen.png" 100 menu && return 0
        ended "$pid" && return 2
        title "$WORK/seen.png" || fail "$label: neither title nor menu after a key ($(difference "$WORK/seen.png" "$DOCS/menu.png") from the menu's picture)"
    done
    fail "$label: no menu after the title"
}

# ---- The error box

# Sets BOX to the error box (captioned "エラー") that belongs to the game window, waiting up to
# the tenths of a second given (10 s by default). Returns 1 when the game ended without one.
error_box() {
    local pid=$1 win=$2 owner id
    owner=$(printf '0x%x' "$win")
    BOX=""
    for _ in $(seq "${3:-100}"); do
        for id in $(xwininfo -root -tree | awk '/"エラー"/ {print $1}'); do
            if xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -qi "$owner\$"; then
                BOX=$id
            fi
        done
        [ -n "$BOX" ] && return 0
        ended "$pid" && return 1
        sleep 0.1
    done
    return 1
}

# The box of a failed run: it holds the game until Return dismisses it, then the game ends with 1
# (not by a signal), stderr holds the box's text and no sanitizer report, and no core file lies in
# the game's folder (given last, as the game runs in its own). Returns 2 when something outside
# dismissed the box first.
box_then_exit_1() {
    local label=$1 pid=$2 win=$3 errors=$4 expected=$5 dir=${6:-}
    error_box "$pid" "$win" || fail "$label: no error box captioned エラー ($(cat "$errors"))"
    sleep 0.3
    ended "$pid" && return 2
    timeout 5 xdotool key --window "$BOX" Return 2>/dev/null || true
    wait_exit "$pid"
    [ "$CODE" = 1 ] || fail "$label: exit code $CODE, expected 1 ($(cat "$errors"))"
    local actual
    actual=$(tr -d '\r' <"$errors")
    [[ "$actual" == *"$expected"* ]] || fail "$label: stderr was: $actual"
    ! grep -qE 'Sanitizer|runtime error' "$errors" || fail "$label: a sanitizer report: $actual"
    if [ -n "$dir" ] && compgen -G "$dir/core*" >/dev/null; then
        fail "$label: a core file in $dir"
    fi
    return 0
}

# How far a picture is from showing a texture as the game draws a screen sprite, 0 to 1: centred
# at (x, y) in screen units (origin in the middle, y up, 32 pixels a unit), sx by sy units large.
# The texture is laid over the picture where the sprite stands: where the sprite is drawn that
# changes little, where it is not its opaque parts change the picture. Only the sprite's part on
# the screen counts, less an inset in units all round when one is given (for a frame drawn over
# the sprite's edge).
laid_difference() {
    local file=$1 texture=$2 geometry w h crop at sized
    geometry=$(awk -v x="$3" -v y="$4" -v sx="$5" -v sy="$6" -v inset="${7:-0}" 'BEGIN {
        w = int(sx * 32 + 0.5); h = int(sy * 32 + 0.5); i = int(inset * 32 + 0.5)
        left = int(480 + x * 32 - w / 2 + 0.5); top = int(270 - y * 32 - h / 2 + 0.5)
        x0 = left + i; y0 = top + i; x1 = left + w - i; y1 = top + h - i
        if (x0 < 0) x0 = 0; if (y0 < 0) y0 = 0; if (x1 > 960) x1 = 960; if (y1 > 540) y1 = 540
        printf "%d %d %dx%d%+d%+d %+d%+d\n", w, h, x1 - x0, y1 - y0, x0, y0, left - x0, top - y0 }')
    read -r w h crop at <<<"$geometry"
    # Each texture is scaled once per size.
    sized="$WORK/sized-$(cksum <<<"$texture" | cut -d' ' -f1)-${w}x${h}.png"
    [ -f "$sized" ] || convert "$texture" -resize "${w}x${h}!" "$sized" || return 1
    convert "$file" -crop "$crop" +repage \( +clone "$sized" -geometry "$at" -composite \) \
        -metric RMSE -compare -format '%[distortion]' info:
}

# Whether a picture shows the sprite (arguments as laid_difference's): a shown sprite differs by
# about 0.02 to 0.06, one that is not there by 0.15 or more; the threshold is 0.09 unless given.
shows() {
    local d
    d=$(laid_difference "$1" "$2" "$3" "$4" "$5" "$6") || return 1
    above "${7:-0.09}" "$d"
}

# Whether a picture is not the menu (for wait_picture).
not_menu() { ! menu "$1"; }

# In the mode menu: the stick down (S) the given times, a step at a time, then A (Space), pressed
# again only while the menu still stands 4 s later (A counts once the menu has cleared). Returns
# when the menu has gone; 2 when the game ended meanwhile.
choose_mode() {
    local label=$1 pid=$2 win=$3 steps=$4
    for _ in $(seq "$steps"); do
        press "$win" s
        sleep 0.3
    done
    for _ in 1 2 3; do
        press "$win" space
        wait_picture "$pid" "$WORK/seen.png" 40 not_menu && return 0
        ended "$pid" && return 2
    done
    fail "$label: the menu stayed after A"
}

# Starts the game (the build's, unless a folder and executable are given) and takes it from the
# title through the menu into a mode (the number of steps down from the tutorial entry); sets PID
# and WIN as launch does. Returns 2 when disturbed from outside.
start_in_mode() {
    local label=$1 steps=$2 dir=${3:-$BUILD} exe=${4:-$GAME}
    launch "$dir" "$exe" "$WORK/stderr.txt" || return $?
    to_menu "$label" "$PID" "$WIN" || return $?
    choose_mode "$label" "$PID" "$WIN" "$steps"
}

# Waits up to the tenths of a second given for a check of the window's picture; fails with the
# text given when it does not come. Returns 2 when the game ended meanwhile.
expect_picture() {
    local pid=$1 limit=$2 check=$3 what=$4
    wait_picture "$pid" "$WORK/seen.png" "$limit" "$check" && return 0
    [ $? = 2 ] && return 2
    fail "$what"
}

# Presses a key until a check of the window's picture holds: again when it has not held within
# the tenths of a second given (10 s by default), as many times as given (three by default); fails
# with the text given. Returns 2 when the game ended.
press_until() {
    local pid=$1 win=$2 key=$3 check=$4 what=$5
    for _ in $(seq "${7:-3}"); do
        press "$win" "$key"
        wait_picture "$pid" "$WORK/seen.png" "${6:-50}" "$check" && return 0
        ended "$pid" && return 2
    done
    fail "$what"
}

# Whether a check of the window's picture still holds the seconds given later (a state, not a
# moment of a fade); fails with the text given.
still() {
    local seconds=$1 check=$2 what=$3
    sleep "$seconds"
    shot "$WORK/seen.png" && "$check" "$WORK/seen.png" || fail "$what"
}

# The play stage's pictures: the tutorial panel open on page $PAGE, 12 by 9 units centred at
# (9, 3.75); the HUD's phase picture, 5 units large at (-10, 7.5), while an alter is recorded and
# while the main ball runs.
page() { shows "$1" "$TEXTURES/Tutorial/Tutorial_$PAGE.png" 9 3.75 12 9; }
recording() { shows "$1" "$TEXTURES/RecordingWhite.png" -10 7.5 5 5; }
not_recording() { ! recording "$1"; }
running() { shows "$1" "$TEXTURES/RunWhite.png" -10 7.5 5 5; }
# The opening screen: the caption at (-3, 6), 10 units large, and the A prompt at (7, -7).
opening() {
    shows "$1" "$TEXTURES/StageText.png" -3 6 10 10 && shows "$1" "$TEXTURES/AbuttonStart.png" 7 -7 7 7
}
# The pause: its heading at (0, 5), 17 units large, and Retry at (0, -1), 9 units large.
paused() { shows "$1" "$TEXTURES/Pause.png" 0 5 17 17 && shows "$1" "$TEXTURES/Retry.png" 0 -1 9 9; }
not_paused() { ! paused "$1"; }
