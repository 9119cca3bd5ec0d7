#!/usr/bin/env bash
# Builds the game for a web page into build/web-game/: the page, pullrun.js,
# pullrun.wasm (the resource folder travels inside it), the manifest, the service
# worker and the icons, each text or code file next to its .br and .gz, ready to
# be served as static files from that folder (scripts/serve-web.py serves them so).
# Prints the code's size by part and each file's size on the wire.
#   scripts/build-web.sh [--dev]    (--dev: with the debug panel's button and keys)
set -euo pipefail
cd "$(dirname "$0")/.."

dev=OFF
case "${1:-}" in
  --dev) dev=ON ;;
  "") ;;
  *) echo "usage: $0 [--dev]" >&2; exit 2 ;;
esac

jobs=${PULLRUN_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/web-game-build
out=build/web-game

# emscripten runs its JS optimiser under node with Debian's node modules; its own
# packaged cache is used as it is (ports needing a download are not available).
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"
# pullrun.js goes through a closure compiler of this emscripten's time (early 2022,
# installed by scripts/install-deps.sh), not Debian's far older one.
closure=$PWD/tools/closure/node_modules/.bin/google-closure-compiler
if [ ! -x "$closure" ]; then
  echo "build-web: no closure compiler in tools/closure: run scripts/install-deps.sh" >&2
  exit 1
fi
export EM_CLOSURE_COMPILER="$closure"

# Optimised for size across the game and its libraries at link time. Nothing a
# player's game does throws (a data file that is not JSON is reported without an
# exception), so the page's build carries no exception support: that support
# wraps every call that might unwind and costs a third of the code. Function
# names are kept at link for the size report below and stripped afterwards.
emcmake cmake -S . -B "$build" -DPULLRUN_WEB_GAME=ON -DPULLRUN_WEB_DEV="$dev" -DPULLRUN_TESTS=OFF \
  -DPULLRUN_WEB_EH=none \
  -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG -flto -mbulk-memory" \
  -DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL="-Oz -flto -mbulk-memory --profiling-funcs --closure 1" >/dev/null
cmake --build "$build" -j "$jobs" --target pullrun_web

rm -rf "$out"
mkdir -p "$out"
echo "pullrun.wasm by part:"
python3 tools/wasm_size.py "$build"/app/pullrun.wasm
wasm-opt -Oz --converge --enable-bulk-memory --strip-debug --strip-producers "$build"/app/pullrun.wasm -o "$out"/pullrun.wasm
cp "$build"/app/pullrun.js "$out"/
cp web/manifest.webmanifest web/icon-192.png web/icon-512.png "$out"/
# The font travels inside the wasm; its licence travels with the site.
cp content/resources/Fonts/GameFont.LICENSE.txt "$out"/

# Versioned addresses (NAME?v=HASH): a browser may keep this build's code for good,
# and the service worker takes it from the HTTP cache instead of downloading it again.
version() { sha256sum "$out/$1" | cut -c1-12; }
js="pullrun.js?v=$(version pullrun.js)"
wasm="pullrun.wasm?v=$(version pullrun.wasm)"
wasm_size=$(stat -c %s "$out"/pullrun.wasm)
# The tab's small icon travels inside the page: no request of its own.
icon="data:image/png;base64,$(base64 -w0 web/icon-32.png)"
sed -e "s|<link rel=\"icon\" href=\"icon-32.png\">|<link rel=\"icon\" href=\"$icon\">|" \
    -e "s|^  var files = .*// @FILES@\$|  var files = { \"pullrun.js\": \"$js\", \"pullrun.wasm\": \"$wasm\" };|" \
    -e "s|^  var sizes = .*// @SIZES@\$|  var sizes = { \"pullrun.wasm\": $wasm_size };|" \
    web/index.html >"$out"/index.html
grep -q "$wasm" "$out"/index.html || { echo "build-web: index.html has no file list to fill" >&2; exit 1; }

# The service worker's cache is named after everything it serves, so a new build
# is picked up by every player who has the old one.
hash=$(cd "$out" && cat index.html manifest.webmanifest pullrun.js pullrun.wasm \
  icon-192.png icon-512.png GameFont.LICENSE.txt | sha256sum | cut -c1-16)
files="\"index.html\", \"$js\", \"$wasm\", \"manifest.webmanifest\""
page=$(sha256sum "$out"/index.html | cut -c1-64)
sed -e "s/@BUILD_HASH@/$hash/" -e "s/@PAGE_SHA256@/$page/" \
    -e "s|^const FILES = .*// @FILES@\$|const FILES = [$files];|" \
    web/sw.js >"$out"/sw.js
grep -q "$wasm" "$out"/sw.js || { echo "build-web: sw.js has no file list to fill" >&2; exit 1; }
grep -q "$page" "$out"/sw.js || { echo "build-web: sw.js has no page digest to fill" >&2; exit 1; }

# Served precompressed: brotli where the browser takes it, gzip otherwise.
for f in index.html sw.js manifest.webmanifest pullrun.js pullrun.wasm GameFont.LICENSE.txt; do
  brotli -q 11 -f -k "$out/$f"
  gzip -9 -n -f -k "$out/$f"
done

echo "Built $out (version $hash):"
printf '  %-22s %9s %9s %9s\n' file bytes gzip brotli
total_gz=0
total_br=0
row() {
  local raw gz br
  raw=$(stat -c %s "$out/$1")
  gz=$raw
  br=$raw
  [ -f "$out/$1.gz" ] && gz=$(stat -c %s "$out/$1.gz")
  [ -f "$out/$1.br" ] && br=$(stat -c %s "$out/$1.br")
  printf '  %-22s %9d %9d %9d\n' "$1" "$raw" "$gz" "$br"
  total_gz=$((total_gz + gz))
  total_br=$((total_br + br))
}
# What a first visit downloads.
for f in index.html pullrun.js pullrun.wasm sw.js manifest.webmanifest; do
  row "$f"
done
printf '  %-22s %9s %9d %9d\n' "a first visit" "" "$total_gz" "$total_br"
# Only a browser adding the game to a home screen asks for these.
row icon-192.png
row icon-512.png
# Asked for by no page: the font's licence, beside the game that carries the font.
row GameFont.LICENSE.txt
