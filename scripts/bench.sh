#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them; extra arguments go to every
# benchmark program (for example --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The tests' support is configured too (the sync benchmark starts the tests'
# WebDAV server), but only the benchmarks are built.
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINKERY_BUILD_TESTS=ON -DLINKERY_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j2 --target linkery_benchmarks
for b in build/bench/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] && QT_QPA_PLATFORM=offscreen "$b" "$@"
done
