#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native suites, then
# the portable core built for the web and run under node, and the web game in
# headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset debug
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

./scripts/web-smoke.sh
./scripts/web-test.sh
echo "All tests passed."
