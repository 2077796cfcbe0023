#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test through CTest; then builds the thread tests with ThreadSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup-deps.sh

jobs=$(nproc)
build=build/asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJX_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
# The runtime's __tls_get_addr interceptor can mistake a dynamic TLS block for an old glibc
# header and crash the leak checker's tracer at exit (GCC 12's runtime): leave it off.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
ctest --test-dir "$build" --output-on-failure -j "$jobs"

tsan=build/tsan
cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJX_SANITIZE=thread >/dev/null
cmake --build "$tsan" -j "$jobs" --target ThreadsTests
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir "$tsan" --output-on-failure -j "$jobs" -L '^Threads$'
