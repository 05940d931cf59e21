#!/usr/bin/env bash
# The include rules between the source folders, from the bottom up:
#   platform  <  framework, render, physics (the engine; physics below render)  <  game, frontend
# A folder may include its own headers and those of the folders below it. Entry points
# (main.cpp) stand outside the libraries and may include anything.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
# Folder, then the folders it must not include.
forbid() {
    local folder=$1
    shift
    for other in "$@"; do
        local hits
        hits=$(grep -rnE --include='*.h' --include='*.cpp' --include='*.c' "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$other/" "$folder" |
            grep -v '/main\.cpp:')
        if [ -n "$hits" ]; then
            echo "$folder/ must not include $other/ headers:"
            echo "$hits"
            status=1
        fi
    done
}

forbid platform framework render physics game frontend
forbid framework game frontend
forbid render game frontend
forbid physics render game frontend
[ $status -eq 0 ] && echo "layers: ok"
exit $status
