# Sourced by the scripts that draw with the game's renderer (stage_pictures.sh, tutorial_pages.sh):
# a scratch folder $work, removed on exit, and an X server of their own (Xvfb, 960 x 540, llvmpipe
# draws on it) unless DISPLAY is set.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib/xvfb.bash"
work=$(mktemp -d)
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }
fi
