#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then builds and runs the whole test suite four ways: the normal
# build, the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, built with
# ThreadSanitizer, and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

log=$(mktemp)
trap 'rm -f "$log"' EXIT

echo "== normal build"
scripts/build.sh build
ctest --test-dir build --output-on-failure -j"$jobs" | tee -a "$log"

echo "== sanitizer build"
scripts/build.sh build-asan -DFLICKBROOK_SANITIZE=ON -DFLICKBROOK_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" | tee -a "$log"

echo "== thread sanitizer build"
# Its options are built in (cmake/ThreadSanitizerDefaults.cpp).
scripts/build.sh build-tsan -DFLICKBROOK_TSAN=ON -DFLICKBROOK_BUILD_BENCH=OFF
ctest --test-dir build-tsan --output-on-failure -j"$jobs" | tee -a "$log"

echo "== fuzzing"
scripts/fuzz.sh "${FUZZ_SECONDS:-8}"

# One closing line for the three test runs (ctest's own lines stand above).
total=$(grep -oE 'out of [0-9]+' "$log" | awk '{s += $3} END {print s + 0}')
failed=$(grep -oE '[0-9]+ tests failed' "$log" | awk '{s += $1} END {print s + 0}')
echo "Tests: $((total - failed)) passed, $failed failed"
