# Sourced by the scripts that draw with the game's renderer (stage_pictures.sh, tutorial_pages.sh):
# a scratch folder $work, removed on exit, and an X server of their own (Xvfb, 960 x 540, llvmpipe
# draws on it) unless DISPLAY is set.
work=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    display_file="$work/display"
    Xvfb -displayfd 3 -screen 0 960x540x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
    export DISPLAY=:$(cat "$display_file")
fi
