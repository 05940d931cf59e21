#!/usr/bin/env bash
# The include rules between the source folders, from the bottom up:
#   platform  <  framework, render, physics (the engine; physics below render)  <  game, frontend  <  app
# A folder may include its own headers and those of the folders below it, and nothing above it;
# there is no exception. app/ holds the game's entry point, which nothing includes, the tests and
# tools neither.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
# Folder, then the folders it must not include.
forbid() {
    local folder=$1
    shift
    for other in "$@"; do
        local hits
        hits=$(grep -rnE --include='*.h' --include='*.cpp' --include='*.c' "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$other/" "$folder")
        if [ -n "$hits" ]; then
            echo "$folder/ must not include $other/ headers:"
            echo "$hits"
            status=1
        fi
    done
}

forbid platform framework render physics game frontend app
forbid framework game frontend app
forbid render game frontend app
forbid physics render game frontend app
forbid game app
forbid frontend app
forbid tests app
forbid tools app
[ $status -eq 0 ] && echo "layers: ok"
exit $status
