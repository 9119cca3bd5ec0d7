#!/usr/bin/env bash
# Builds the portable libraries and their tests with emscripten and runs the tests
# under node, so nothing native-only creeps into the shared code.
#
# The tests are built in the web game's own tree (scripts/build-web.sh), with its
# settings: the libraries the page is made of are compiled once for both, and
# the tests run on the code as it ships.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${PULLRUN_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/web-game-build

# emscripten runs its JS optimiser under node with Debian's node modules.
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"
# Through the compiler cache, as the native builds are.
if [ -z "${EM_COMPILER_WRAPPER:-}" ] && command -v ccache >/dev/null 2>&1; then
  export EM_COMPILER_WRAPPER=ccache
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
fi

./scripts/build-web.sh
# The same tree with the tests switched on; every other setting stays as the
# page's build left it.
emcmake cmake -B "$build" -DPULLRUN_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target pullrun_tests
ctest --test-dir "$build" --output-on-failure
