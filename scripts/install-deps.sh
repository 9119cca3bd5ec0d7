#!/usr/bin/env bash
# Installs whatever the build needs that is missing. Safe to run again.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev nlohmann-json3-dev libstb-dev libglm-dev libopenal-dev
  clang-format clang libclang-rt-dev
  libglfw3-dev libgles-dev xvfb xauth
  fonts-noto-cjk python3-fonttools
  emscripten node-acorn nodejs npm chromium python3
  ccache brotli webkit2gtk-driver libtinygltf-dev python3-matplotlib sox
)

# Node.js may come from elsewhere than Debian (its own packages bundle npm and
# conflict with Debian's): a working command is as good as the package.
declare -A provided_by=([nodejs]=node [npm]=npm)

missing=()
for p in "${packages[@]}"; do
  if [ -n "${provided_by[$p]:-}" ] && command -v "${provided_by[$p]}" >/dev/null 2>&1; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "Need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The closure compiler scripts/build-web.sh runs on pullrun.js: a release of this
# emscripten's time, from npm (Debian's is far older), pinned by the lock
# file. Its native build for Linux needs no Java.
closure=tools/closure
cd "$(dirname "$0")/.."
pinned=$(node -p "require('./$closure/package.json').dependencies['google-closure-compiler']")
installed=$(node -p "require('./$closure/node_modules/google-closure-compiler/package.json').version" \
  2>/dev/null || true)
if [ "$installed" != "$pinned" ] || [ ! -x "$closure/node_modules/.bin/google-closure-compiler" ]; then
  echo "Installing the closure compiler into $closure"
  (cd "$closure" && npm ci --no-audit --no-fund --loglevel=error)
fi
