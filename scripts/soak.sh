#!/usr/bin/env bash
# Plays the game hard, meant for a sanitizer build: a few levels of autoplay,
# then a seeded storm of taps, holds, jitter, reloads, focus changes, clock
# jumps, odd frame lengths and hand-edited settings. The sanitizers stop the
# program on their first finding, so any failure shows as a non-zero exit.
#
#   scripts/soak.sh [PULLRUN_BINARY]     (default: build/asan/app/pullrun)
#   SOAK_LEVELS=N SOAK_LINES=N SOAK_SEED=N to play longer or differently.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=${1:-build/asan/app/pullrun}
levels=${SOAK_LEVELS:-4}
lines=${SOAK_LINES:-800}
seed=${SOAK_SEED:-12}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "soak: $1 failed; the last lines it wrote:" >&2
  tail -n 40 "$2" >&2
  exit 1
}

"$bin" --headless --autoplay "$levels" --seed "$seed" --data "$work/autoplay" \
  >"$work/autoplay.log" 2>&1 || fail "autoplay of $levels levels" "$work/autoplay.log"
grep '^level ' "$work/autoplay.log"

# The storm script: every line is valid, so the runner must reach its end.
awk -v seed="$seed" -v n="$lines" '
function pick(k) { return int(rand() * k) }
function x() { return pick(1080) }
function y() { return pick(1920) }
BEGIN {
  srand(seed)
  print "wait 2.5"
  for (i = 0; i < n; i++) {
    r = pick(100)
    if (r < 25) {            # a tap
      printf "down %d %d\nframes %d\nup\nframes %d\n", x(), y(), 1 + pick(3), 1 + pick(3)
    } else if (r < 40) {     # a hold, sometimes with a jittering thumb
      printf "down %d %d\n", x(), y()
      m = pick(30)
      for (j = 0; j < m; j++) printf "move %d %d\nframes 1\n", 540 + pick(9) - 4, 900 + pick(9) - 4
      printf "frames %d\nup\n", pick(90)
    } else if (r < 50) {
      printf "hold %.2f\n", rand() * 2
    } else if (r < 56) {
      print "reload"
      printf "wait %.2f\n", rand() * 1.5
    } else if (r < 64) {
      print "focus off"
      printf "frames %d\n", pick(5)
      print "focus on"
    } else if (r < 68) {
      printf "clock +%d\n", pick(100000000)
    } else if (r < 72) {
      print (rand() < 0.5 ? "key C" : "key F")
    } else if (r < 80) {
      split("0 0.001 0.016 0.05 0.3 5 1000000", dts, " ")
      printf "frames %d %s\n", 1 + pick(4), dts[1 + pick(7)]
    } else if (r < 84) {
      split("GameLevel cur_animal cur_animal_count upgrade_count_level upgrade_earn_level upgrade_stamina_level GameMoney", keys, " ")
      printf "set %s int %d\n", keys[1 + pick(7)], pick(40) - 5
    } else if (r < 86) {
      print "dump"
    } else {
      printf "frames %d\n", 1 + pick(20)
    }
  }
  print "dump"
  print "quit"
}' >"$work/storm.txt"

"$bin" --headless --seed "$seed" --data "$work/storm" --script "$work/storm.txt" \
  >"$work/storm.out" 2>"$work/storm.log" || fail "the storm script" "$work/storm.log"
echo "soak: $levels levels of autoplay and $(wc -l <"$work/storm.txt") storm lines played clean"
