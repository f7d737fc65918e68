#!/usr/bin/env bash
# Installs what is missing, builds Linkery and its tests with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs every test. Window tests run on
# Qt's offscreen platform, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLINKERY_SANITIZE=ON -DLINKERY_BUILD_TESTS=ON >/dev/null
cmake --build build/asan -j2
cd build/asan
ctest --output-on-failure -j2 --timeout 300
