#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# usage: scripts/fuzz.sh [seconds per target, default 30] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
seconds=${1:-30}
shift || true

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DJX_BUILD_FUZZ=ON -DJX_BUILD_TESTS=OFF -DJX_SANITIZE=address,undefined >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in Fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
# Only the fuzz programs: the module library cannot link its sanitizer runtime under clang.
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
# The font library keeps caches for the process's life (targets that paint).
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    seeds=()
    [ -d "Fuzz/seeds/$t" ] && seeds=("Fuzz/seeds/$t")
    echo "fuzz: $t for ${seconds}s"
    "$build/bin/$t" -max_total_time="$seconds" -print_final_stats=0 "$corpus" "${seeds[@]}"
done
