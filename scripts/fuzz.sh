#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for a bounded time on a copy of its seed
# corpus (fuzz/corpus/<name>), with its dictionary (fuzz/dict/<name>.dict) when it has one; fails
# on the first finding. The crashing input is kept in
# build-fuzz/findings/ — add it to fuzz/regressions/<name>/ once fixed.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-8}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFLICKBROOK_BUILD_FUZZ=ON -DFLICKBROOK_BUILD_TESTS=OFF -DFLICKBROOK_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
mkdir -p build-fuzz/findings
status=0
for exe in build-fuzz/fuzz/fuzz_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name=${exe##*/fuzz_}
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  regressions=()
  [ -d "fuzz/regressions/$name" ] && regressions=("fuzz/regressions/$name")
  echo "fuzz $name: ${seconds}s"
  # Known crashers first: each must now run clean.
  if [ ${#regressions[@]} -gt 0 ]; then
    "$exe" -runs=0 "${regressions[@]}" >/dev/null 2>"build-fuzz/findings/$name.regressions.log" || {
      echo "fuzz $name: a regression input fails again"; tail -n 30 "build-fuzz/findings/$name.regressions.log"; status=1; }
  fi
  # A target's dictionary (fuzz/dict/<name>.dict) names the fields its format is made of.
  dict=()
  [ -f "fuzz/dict/$name.dict" ] && dict=(-dict="fuzz/dict/$name.dict")
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 "${dict[@]}" \
      -artifact_prefix="build-fuzz/findings/$name-" "$work" >"build-fuzz/findings/$name.log" 2>&1; then
    echo "fuzz $name: FINDING"; tail -n 40 "build-fuzz/findings/$name.log"; status=1
  fi
  rm -rf "$work"
done
exit $status
