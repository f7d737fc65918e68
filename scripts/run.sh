#!/usr/bin/env bash
# Installs what is missing, builds Linkery and linkery-cli optimised and starts
# Linkery.
# The settings file and the default data file live beside the executable
# (build/release/src/), as they do in an installed copy.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINKERY_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j2 --target linkery linkery-cli
exec build/release/src/linkery "$@"
