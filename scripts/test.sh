#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native suites, the
# same suites and a scenario soak under the address and undefined-behaviour
# sanitizers, the fuzz targets on their corpus, the portable core built for the
# web and run under node, and the web game in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=${PULLRUN_JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake --preset debug
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

# Sanitizers stop the program on their first finding, so these fail loudly.
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
./scripts/soak.sh build/asan/app/pullrun

# A few seconds of each fuzz target from its committed corpus.
./scripts/fuzz.sh "${FUZZ_SECONDS:-5}"

./scripts/web-smoke.sh
./scripts/web-test.sh
echo "All tests passed."
