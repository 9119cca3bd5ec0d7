#!/usr/bin/env bash
# The web benchmark: builds the page, serves it as the play command does
# (precompressed, cached by version) and loads it in headless Chromium 5 times
# cold and 5 times warm, throttled like a mid-range phone on a mobile network
# (4x CPU, 4 Mbit/s, 150 ms) and unthrottled. Prints a table of bytes on the wire
# per file, first frame, home panel, and a 10 s held run's frame times, main-thread
# time per frame and render scale; writes the numbers to build/web-bench/. It is a
# benchmark: it asserts nothing, and the test command does not run it.
# WEB_BENCH_LOADS=N and WEB_BENCH_HOLD_MS=N change the counts; --no-build skips the build.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--no-build" ]; then
  ./scripts/build-web.sh
fi
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node tests/web/web-bench.mjs
