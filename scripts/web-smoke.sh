#!/usr/bin/env bash
# Builds the portable libraries and their tests with emscripten and runs the tests
# under node, so nothing native-only creeps into the shared code.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
build=build/web

# emscripten runs its JS optimiser under node with Debian's node modules.
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"

emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure
