#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, JOBS of them at once
# (default 1); prints the executions and the coverage each reached.
# usage: [JOBS=n] [BUILD_JOBS=n] scripts/fuzz.sh [seconds per target, default 30] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
seconds=${1:-30}
shift || true
jobs=${JOBS:-1}

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DJX_BUILD_FUZZ=ON -DJX_BUILD_TESTS=OFF -DJX_SANITIZE=address,undefined >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in Fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
# Only the fuzz programs: the module library cannot link its sanitizer runtime under clang.
cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
# The font library keeps caches for the process's life (targets that paint).
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
mkdir -p "$build/logs"

run() {
    local t=$1 corpus="$build/corpus/$1" seeds=()
    mkdir -p "$corpus"
    [ -d "Fuzz/seeds/$t" ] && seeds=("Fuzz/seeds/$t")
    # crashes and their reproducers go beside the log
    "$build/bin/$t" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/logs/$t-" "$corpus" "${seeds[@]}" >"$build/logs/$t.log" 2>&1
}
export -f run
export build seconds
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run {} || echo "fuzz: {} FAILED"' ||
    failed=1
for t in "${targets[@]}"; do
    log="$build/logs/$t.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
    echo "fuzz: $t ${runs:-?} executions, ${cov:-no coverage line}"
    if grep -q 'ERROR: \|check failed\|deadly signal' "$log"; then
        echo "fuzz: $t found a fault: see $log"
        failed=1
    fi
done
exit $failed
