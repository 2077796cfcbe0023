#!/usr/bin/env bash
# Installs the Debian packages the build, tests and benchmarks need; quiet when all are there.
set -euo pipefail

packages=(
    cmake ninja-build ccache g++ pkg-config
    qt6-base-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev
    libpugixml-dev zlib1g-dev libjpeg-dev libgsf-1-dev
    libgtest-dev libgmock-dev googletest python3-xlrd
    libbenchmark-dev libspdlog-dev
    fonts-wqy-microhei fonts-liberation
    libicu-dev
    clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
