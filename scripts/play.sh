#!/usr/bin/env bash
# Installs what is missing, builds, and plays: a window where there is a display,
# the headless demo otherwise. With --web: builds the web game and serves it on
# port 8000 (PORT=... for another) for a browser on this machine or a phone on
# the same network, precompressed and with the cache headers a real host would
# send (scripts/serve-web.py). --dev opens the window with the developer's tools
# (the debug panel's button, the keys C and F); --web --dev builds such a page.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

if [ "${1:-}" = "--web" ]; then
  ./scripts/build-web.sh ${2:+"$2"}
  port="${PORT:-8000}"
  echo "Serving build/web-game on http://localhost:$port/ (Ctrl-C stops)"
  ip=$(hostname -I 2>/dev/null | awk '{print $1}')
  if [ -n "$ip" ]; then
    echo "On a phone on the same network: http://$ip:$port/"
  fi
  exec python3 scripts/serve-web.py --port "$port" build/web-game
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"

if [ -n "${DISPLAY:-}" ]; then
  exec ./build/release/app/pullrun "$@"
fi
exec ./build/release/app/pullrun --demo
