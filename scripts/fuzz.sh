#!/usr/bin/env bash
# Builds a fuzz target with clang, libFuzzer, AddressSanitizer and UBSan, and
# runs it on mutated inputs:
#   scripts/fuzz.sh [TARGET] [SECONDS] [libFuzzer arguments...]
# TARGET is one of bookmarkhtml (the default), chromium, firefoxbackup,
# mozlz4, xbel, syncxbel (the server file of sync) and pagecopy (a page read and
# written as its copy, and saved pages); SECONDS defaults to 300. New inputs collect in
# build/fuzz/corpus_TARGET (the seeds in fuzz/ stay as they are); a finding
# is written to build/fuzz/ as crash-*, leak-* or timeout-*.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(bookmarkhtml chromium firefoxbackup mozlz4 xbel syncxbel pagecopy)
target=bookmarkhtml
if [ $# -gt 0 ] && [[ ! "$1" =~ ^[0-9]+$ ]]; then
  target="$1"
  shift
fi
if [[ ! " ${targets[*]} " =~ " ${target} " ]]; then
  echo "usage: $0 [${targets[*]// /|}] [SECONDS] [libFuzzer arguments...]" >&2
  exit 2
fi
seconds=300
if [ $# -gt 0 ]; then
  seconds="$1"
  shift
fi
./scripts/install-deps.sh clang libclang-rt-14-dev
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DLINKERY_SANITIZE=ON -DLINKERY_BUILD_TESTS=OFF -DLINKERY_BUILD_FUZZ=ON >/dev/null
cmake --build build/fuzz -j2 --target "fuzz_$target"
mkdir -p "build/fuzz/corpus_$target"
dict=()
case "$target" in
  chromium|firefoxbackup|mozlz4) dict=(-dict=fuzz/json.dict) ;;
  xbel|syncxbel) dict=(-dict=fuzz/xbel.dict) ;;
esac
"build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ "${dict[@]}" "$@" "build/fuzz/corpus_$target" "fuzz/corpus_$target"
