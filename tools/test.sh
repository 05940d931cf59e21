#!/usr/bin/env bash
# Installs what is missing, checks the sources' format and include layers (and the layer check
# itself, on includes planted in a tree of its own), builds MORROWGATE and runs every test tier:
# the normal build (unit, gl, e2e), the sanitizer build (unit) and, where present, the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=$(nproc)

bash tools/deps.sh

echo "== source checks"
bash tools/check_format.sh
bash tools/check_layers.sh
bash tests/tools/check_layers_test.sh

export ALSOFT_DRIVERS=null
export SDL_AUDIODRIVER=dummy

# One shared Xvfb for the whole run; parallel xvfb-run calls would race for display numbers.
source "$ROOT/tests/e2e/lib/xvfb.bash"
trap stop_xvfb EXIT
if [ -z "${DISPLAY:-}" ] || [ -n "${CI:-}" ]; then
    start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }
    echo "Xvfb on $DISPLAY"
fi

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$JOBS"

# Each test carries its own limit, which ctest's --timeout would not override: 300 s in the normal
# build and 600 s in the sanitizer build (tests/CMakeLists.txt); the soaks and the fuzz runs have
# their own.
echo "== tests (unit, gl, e2e)"
ctest --test-dir build -j"$JOBS" --output-on-failure

# The stage solutions and the switch contact's boundary table check float arithmetic over
# thousands of updates, not memory: they run in the normal build only, where they take seconds.
echo "== sanitizer build (unit, but for the stage solutions and the contact's boundary table)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORROWGATE_SANITIZE=ON -DMORROWGATE_UNIT_ONLY=ON
cmake --build build-asan -j"$JOBS" --target unit_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp" \
    ctest --test-dir build-asan -j"$JOBS" -L unit --output-on-failure \
    -E "StageSolution|StagePuzzle|PlayersAndTraps\.AnAlterHeldOnTheContactsBoundary"

if [ -f tests/fuzz/CMakeLists.txt ]; then
    echo "== fuzz targets"
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMORROWGATE_FUZZ=ON -DMORROWGATE_UNIT_ONLY=ON -DMORROWGATE_TESTS=ON
    cmake --build build-fuzz -j"$JOBS" --target fuzz_targets
    ctest --test-dir build-fuzz -j"$JOBS" -L fuzz --output-on-failure
fi
echo "== all tests passed"
