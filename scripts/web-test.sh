#!/usr/bin/env bash
# Builds the web game and plays it on a phone-sized touch screen in both engines:
# headless Chromium (Playwright) and WebKit (WebKitWebDriver under Xvfb), every
# tests/web/*.test.mjs; screenshots are kept in build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build-web.sh
# The pinned Playwright from the lock file; it drives the system's Chromium and
# downloads no browser of its own.
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
# One file at a time: two browsers starting side by side on a small machine only
# measure the machine, and each file's diagnostics read alone.
node --test --test-concurrency=1 tests/web/
