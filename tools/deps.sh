#!/usr/bin/env bash
# Installs the Debian packages MORROWGATE needs to build, run and test, and that its picture and media
# tools need (ImageMagick, Python with Pillow and NumPy). Safe to run again.
set -euo pipefail
PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libx11-dev libepoxy-dev libgl-dev libegl-dev glslang-tools
    libpng-dev libstb-dev libopenal-dev libsndfile1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xfonts-base x11-utils x11-apps xdotool imagemagick
    libgl1-mesa-dri libegl-mesa0 clang clang-format libclang-rt-14-dev libfuzzer-14-dev
    fonts-dejavu-core gdb
    python3-pil python3-numpy
)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${PACKAGES[@]}"
fi
