#!/usr/bin/env bash
# Builds the portable libraries and their tests with emscripten and runs the tests
# under node, so nothing native-only creeps into the shared code.
#
# The tests are built in a tree of their own, with the page's optimisation but
# with exception support: the player's page is built without it (nothing a
# player's game does throws), while the suites check what the code does when
# something does throw. Both trees go through the compiler cache.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${PULLRUN_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/web-tests

# emscripten runs its JS optimiser under node with Debian's node modules.
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"
# Through the compiler cache, as the native builds are.
if [ -z "${EM_COMPILER_WRAPPER:-}" ] && command -v ccache >/dev/null 2>&1; then
  export EM_COMPILER_WRAPPER=ccache
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
fi

emcmake cmake -S . -B "$build" -DPULLRUN_WEB_GAME=ON -DPULLRUN_TESTS=ON -DPULLRUN_WEB_EH=full \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" >/dev/null
cmake --build "$build" -j "$jobs" --target pullrun_tests
ctest --test-dir "$build" --output-on-failure
