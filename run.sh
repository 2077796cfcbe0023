#!/usr/bin/env bash
# Installs what is missing, builds the release, and runs the host stand-in with the module.
# Without a display it says how to run offscreen; options are passed on to jxhost.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

offscreen=0
for arg in "$@"; do
    case "$arg" in --offscreen | --probe | --help | -h) offscreen=1 ;; esac
done
if [[ $offscreen == 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    cat >&2 <<'TEXT'
There is no display here. To run the module without one and look at its window afterwards:
  ./run.sh --offscreen --screenshot window.png --quit-after 5
or directly:
  build/release/bin/jxhost --offscreen --screenshot window.png --quit-after 5
TEXT
    exit 1
fi
exec "$build/bin/jxhost" "$@"
