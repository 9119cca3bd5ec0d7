#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native suites, then
# the portable core built for the web and run under node.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset debug
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

./scripts/web-smoke.sh
echo "All tests passed."
