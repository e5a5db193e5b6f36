#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the tools and the demo need,
# skipping those already present. Runs as root or through sudo.
set -euo pipefail

packages=(
    # build tools
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
    # platform layer: window, OpenGL (Mesa's llvmpipe serves headless runs)
    libsdl2-dev libgl-dev libgl1-mesa-dri libegl-mesa0
    # engine libraries
    libboost-dev libfreetype-dev zlib1g-dev
    # audio layer
    libopenal-dev libvorbis-dev libogg-dev
    # data tools (PNG to DDS with click masks)
    libpng-dev libsquish-dev
    # the demo's font
    fonts-dejavu-core
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev librapidxml-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
