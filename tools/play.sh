#!/usr/bin/env bash
# Installs what is missing, builds MORROWGATE and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
if [ -x build/morrowgate ]; then
    exec build/morrowgate
fi
# Until the game itself is built, the platform smoke program stands in.
exec build/tools/platform_smoke
