#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UBSan,
# and runs the bookmark HTML reader on mutated inputs. The first argument is
# the number of seconds to run (default 300); further arguments go to
# libFuzzer. New inputs collect in build/fuzz/corpus (the seeds in fuzz/ stay
# as they are).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh clang libclang-rt-14-dev
seconds="${1:-300}"
shift || true
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DLINKERY_SANITIZE=ON -DLINKERY_BUILD_TESTS=OFF -DLINKERY_BUILD_FUZZ=ON >/dev/null
cmake --build build/fuzz -j2 --target fuzz_bookmarkhtml
mkdir -p build/fuzz/corpus
build/fuzz/fuzz/fuzz_bookmarkhtml -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ "$@" build/fuzz/corpus fuzz/corpus_bookmarkhtml
