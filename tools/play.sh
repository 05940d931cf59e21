#!/usr/bin/env bash
# Installs what is missing, builds MORROWGATE and starts it. Only the game is built here, not the
# tests and tools; tools/test.sh builds those in the same build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target morrowgate
if [ ! -x build/morrowgate ]; then
    echo "play.sh: the build did not make the game (build/morrowgate is missing); see the build output above." >&2
    exit 1
fi
exec build/morrowgate
