#!/usr/bin/env bash
# Plays level 1 on a fresh save in an offscreen window and writes four pictures
# into docs/: the home panel, a held run, the level completed at the target line,
# and the result panel. Under xvfb-run when there is no display.
#   scripts/screenshots.sh [--size WxH] [--out DIR] [--build DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

size=540x960
out=docs
build=build/release
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    *) echo "usage: $0 [--size WxH] [--out DIR] [--build DIR]" >&2; exit 2 ;;
  esac
done

if [ ! -x "$build/app/pullrun" ]; then
  preset=$(basename "$build")
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j 4 --target pullrun
fi
pullrun="$build/app/pullrun"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# Level 1 is about 41 m: held from the start the team crosses the target line
# near 36 s (the camera then swings round to the front) and the result panel is in by 38 s. Each shot is checked against the
# dump after it, so a change of the tables that moves these moments shows here.
script="wait 2.5
shot $out/screenshot-home.png
dump
click gamePlayBtn
wait 0.3
down 270 480
wait 4
shot $out/screenshot-run.png
dump
wait 29.4
shot $out/screenshot-complete.png
dump
wait 3
shot $out/screenshot-result.png
dump
up"

run=(env "$pullrun" --offscreen --size "$size" --data "$data")
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
dumps=$(printf '%s\n' "$script" | "${run[@]}" 2>/dev/null)

printf '%s\n' "$dumps" | python3 -c '
import json, sys
want = [("home", lambda d: d["panels"].get("HomePanel") == "Show" and not d["player"]["startMove"]),
        ("run", lambda d: d["player"]["startMove"] and not d["player"]["over"]),
        ("complete", lambda d: d["camera"] == "Success" and d["panels"].get("ResultPanel") != "Show"),
        ("result", lambda d: d["panels"].get("ResultPanel") == "Show")]
dumps = [json.loads(line) for line in sys.stdin if line.strip()]
if len(dumps) != len(want):
    sys.exit("screenshots: expected %d dumps, got %d" % (len(want), len(dumps)))
bad = [name for (name, ok), d in zip(want, dumps) if not ok(d)]
if bad:
    sys.exit("screenshots: the game was not where the script expects for: " + ", ".join(bad))
'
ls -1 "$out"/screenshot-*.png
