#!/usr/bin/env bash
# Installs what is missing, builds, and plays: a window where there is a display,
# the headless demo otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"

if [ -n "${DISPLAY:-}" ]; then
  exec ./build/release/app/pullrun
fi
exec ./build/release/app/pullrun --demo
