#!/usr/bin/env bash
# Builds the game for a web page into build/web-game/: the page, pullrun.js,
# pullrun.wasm, pullrun.data (the resource folder), the manifest, the service
# worker and the icons, ready to be served as static files from that folder.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
jobs=$(( jobs > 3 ? 3 : jobs ))
build=build/web-game-build
out=build/web-game

# emscripten runs its JS optimiser under node with Debian's node modules; its own
# packaged cache is used as it is (ports needing a download are not available).
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"

emcmake cmake -S . -B "$build" -DPULLRUN_WEB_GAME=ON -DPULLRUN_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL="-Oz" >/dev/null
cmake --build "$build" -j "$jobs" --target pullrun_web

rm -rf "$out"
mkdir -p "$out"
cp "$build"/app/pullrun.js "$build"/app/pullrun.wasm "$build"/app/pullrun.data "$out"/
cp web/index.html web/manifest.webmanifest web/icon-192.png web/icon-512.png "$out"/

# The service worker's cache is named after everything it serves, so a new build
# is picked up by every player who has the old one.
hash=$(cd "$out" && cat index.html manifest.webmanifest pullrun.js pullrun.wasm pullrun.data \
  icon-192.png icon-512.png | sha256sum | cut -c1-16)
sed "s/@BUILD_HASH@/$hash/" web/sw.js >"$out"/sw.js

echo "Built $out (version $hash):"
for f in pullrun.wasm pullrun.js pullrun.data; do
  printf '  %-14s %9d bytes, %9d gzip\n' "$f" "$(stat -c %s "$out/$f")" "$(gzip -9c "$out/$f" | wc -c)"
done
