#!/usr/bin/env bash
# The real game with broken media, each case in a fresh copy of the media folder beside a copy of
# the game: a truncated PNG and a WAV with a broken header (both loaded by the title, so the game
# fails as it starts), a missing stage file and a stage file with a cell that has too few
# parameters (both read when the menu's tutorial opens stage 1). Each ends in the error box owned
# by the game window with the framework's text (the file named for textures and stage files; the
# sound reader's text names none), the same text on stderr, exit code 1 once the box is
# dismissed, and no crash, core file or sanitizer report.
#   broken_media.sh <build dir>
set -uo pipefail

source "$(dirname "$0")/lib/game.bash" "$@"

DIR="$WORK/game"
mkdir -p "$DIR"
cp "$GAME" "$DIR/morrowgate"

# A copy of the build's media folder (its links followed), so the committed files stay whole.
fresh_media() {
    rm -rf "$DIR/media"
    cp -rL "$BUILD/media" "$DIR/media"
    mkdir -p "$DIR/media/GameStage"
}

# The cases that break a file the title loads fail before the first screen.
fails_at_start() {
    local label=$1 expected=$2
    launch "$DIR" ./morrowgate "$WORK/stderr.txt" || return $?
    box_then_exit_1 "$label" "$PID" "$WIN" "$WORK/stderr.txt" "$expected" "$DIR"
}

# The stage cases: the menu's first entry is the tutorial, whose A opens stage 1 at once.
fails_in_tutorial() {
    local label=$1 expected=$2
    start_in_mode "$label" 0 "$DIR" ./morrowgate || return $?
    box_then_exit_1 "$label" "$PID" "$WIN" "$WORK/stderr.txt" "$expected" "$DIR"
}

truncated_png() {
    fresh_media
    head -c 200 "$BUILD/media/Texture/Title.png" >"$DIR/media/Texture/Title.png"
    fails_at_start "truncated PNG" \
        $'エラー: テクスチャの読み込みに失敗しました\nmedia\\Texture\\Title.png\nTexture::Impl::Impl()'
}

broken_wav() {
    fresh_media
    # The format chunk claims far more bytes than the file holds.
    printf '\xf0\xff\xff\xff' | dd of="$DIR/media/Sounds/Select.wav" bs=1 seek=16 conv=notrunc 2>/dev/null
    fails_at_start "WAV with a broken header" \
        $'エラー: サウンドリーダーの作成に失敗しました\nMFCreateSourceReaderFromURL(FileName.c_str(),nullptr,&reader)\nAudioResource::AudioResource()'
}

missing_stage() {
    fresh_media
    rm -f "$DIR/media/GameStage/GameStage_Tutorial_1.csv"
    fails_in_tutorial "missing stage file" \
        $'エラー: CSVファイルがありません。\nmedia\\GameStage\\GameStage_Tutorial_1.csv\nGameStage::CreateCSVField()'
}

short_cell() {
    fresh_media
    # A shooter needs a direction and an interval: the second line's fourth cell has two of four.
    printf '0,floor,floor,floor\n0,floor,player,shot:1:0\n0,floor,floor,goal\n' \
        >"$DIR/media/GameStage/GameStage_Tutorial_1.csv"
    fails_in_tutorial "stage cell with too few parameters" \
        $'エラー: ステージファイルのセルのパラメータが足りません。\nmedia\\GameStage\\GameStage_Tutorial_1.csv (2行目, 4列目) shot:1:0\nGameStage::CreateCSVField()'
}

attempt "a truncated PNG" truncated_png
attempt "a WAV with a broken header" broken_wav
attempt "a missing stage file" missing_stage
attempt "a stage file with a short cell" short_cell
