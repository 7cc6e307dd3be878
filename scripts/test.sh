#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite three ways: the normal
# build, the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, and a short
# run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== normal build"
scripts/build.sh build
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizer build"
scripts/build.sh build-asan -DFLICKBROOK_SANITIZE=ON -DFLICKBROOK_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== fuzzing"
scripts/fuzz.sh "${FUZZ_SECONDS:-8}"
