#!/usr/bin/env bash
# Installs what is missing, builds the release, and runs the host stand-in with the module.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

exec "$build/bin/jxhost" --probe "$@"
