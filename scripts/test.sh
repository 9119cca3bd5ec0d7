#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests.
#
#   scripts/test.sh           everything: the native suites, the same suites and a
#                             scenario soak under the address and undefined-behaviour
#                             sanitizers, the fuzz targets on their corpus, the
#                             portable core built for the web and run under node, and
#                             the web game in headless browsers
#   scripts/test.sh --quick   the debug build, the native suites and a short soak:
#                             the loop to run before every commit
#
# PULLRUN_JOBS=N caps the compilers running at once (default: a third more than
# the cores, and no more than one per GiB of free memory). Independent stages run
# side by side when there are cores for it; each stage's log is in
# build/test-logs/ and the time every stage took is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 [--quick]"
}
mode=full
case "${1:-}" in
  --quick) mode=quick ;;
  -h | --help)
    usage
    exit 0
    ;;
  "") ;;
  *)
    usage >&2
    exit 2
    ;;
esac

./scripts/install-deps.sh

# Compilers: a third more than the cores, since side by side stages leave cores
# idle in their links, test runs and browsers; and one per GiB of free memory
# (most compilers take far less; the few big sanitized test files about 1.5 GiB).
cores=$(nproc 2>/dev/null || echo 2)
mem_jobs=$(awk '/^MemAvailable:/ { n = int($2 / 1048576); print (n > 0 ? n : 1) }' \
  /proc/meminfo 2>/dev/null || echo "$cores")
want=$((cores + cores / 3))
jobs=$((want < mem_jobs ? want : mem_jobs))
if [ -n "${PULLRUN_JOBS:-}" ] && [ "$PULLRUN_JOBS" -lt "$jobs" ]; then
  jobs=$PULLRUN_JOBS
fi
[ "$jobs" -ge 1 ] || jobs=1

# Compiled objects are reused across trees, checkouts and runs: paths under the
# tree are hashed relative to it, and the emscripten builds go through the cache too.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD"
  export EM_COMPILER_WRAPPER=ccache
  # Hashed from the compiler's own list of headers rather than a second run of
  # the preprocessor: a cold cache (a fresh machine) costs little over none.
  export CCACHE_DEPEND=true
fi

logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
started=$(date +%s)

# CPU seconds used so far by this shell's finished children, into `cpu` (the
# builtin must run in this shell, not in a command substitution's copy).
child_cpu() {
  times >"$times.cpu"
  cpu=$(awk 'NR == 2 {
    t = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] }
    printf "%d", t }' "$times.cpu")
}

# step NAME COMMAND...: runs one timed step of a stage, its wall and CPU time
# noted in the stage's times file ("wall<TAB>cpu<TAB>name" lines). Stages run
# inside an `if`, where errexit is off: every step's status is passed on by hand.
step() {
  local name=$1
  shift
  local t0 c0 rc=0 cpu
  t0=$(date +%s)
  child_cpu
  c0=$cpu
  echo "== $name: $*"
  "$@" || rc=$?
  child_cpu
  printf '%s\t%s\t%s%s\n' "$(($(date +%s) - t0))" "$((cpu - c0))" "$name" \
    "$([ $rc -eq 0 ] || echo ' (failed)')" >>"$times"
  return $rc
}

stage_debug() {
  local j=$1
  step "debug build" bash -c "cmake --preset debug >/dev/null && cmake --build --preset debug -j $j" &&
    step "debug tests" ctest --preset debug -j "$j"
}
stage_quick_soak() {
  step "debug soak (short)" env SOAK_LEVELS=2 SOAK_LINES=300 ./scripts/soak.sh build/debug/app/pullrun
}
stage_asan() {
  local j=$1
  # Sanitizers stop the program on their first finding, so these fail loudly.
  step "asan build" bash -c "cmake --preset asan >/dev/null && cmake --build --preset asan -j $j" &&
    step "asan tests" ctest --preset asan -j "$j" &&
    step "asan soak" ./scripts/soak.sh build/asan/app/pullrun
}
stage_fuzz() {
  local j=$1
  # A few seconds of each fuzz target from its committed corpus.
  step "fuzz build and run" env PULLRUN_JOBS="$j" ./scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
}
stage_web_node() {
  local j=$1
  step "web libraries and tests (node)" env PULLRUN_JOBS="$j" ./scripts/web-smoke.sh
}
stage_web_game() {
  local j=$1
  step "web game in browsers" env PULLRUN_JOBS="$j" ./scripts/web-test.sh
}

# run_stage NAME JOBS: one stage, its output in its log; says how it ended.
run_stage() {
  local name=$1 j=$2
  times="$logs/$name.times"
  : >"$times"
  if "stage_$name" "$j" >"$logs/$name.log" 2>&1; then
    echo "   $name: passed"
  else
    # What failed, then how the log ends; long test names cut short.
    echo "   $name: FAILED (whole log: $logs/$name.log); what it says failed:" >&2
    grep -E 'FAILED|Failure|[Ee]rror|runtime error|Sanitizer|failed|^\s*not ok' "$logs/$name.log" |
      grep -v -E '^\s*(Start|[0-9]+/[0-9]+ Test .*Passed)' | tail -n 25 | cut -c1-240 |
      sed "s/^/   $name| /" >&2
    echo "   $name: the log ends:" >&2
    tail -n 12 "$logs/$name.log" | cut -c1-240 | sed "s/^/   $name| /" >&2
    return 1
  fi
}

if [ "$mode" = quick ]; then
  stages=(debug quick_soak)
  shares=(1 1)
  parallel=no
else
  stages=(debug asan fuzz web_node web_game)
  # Shares of the compilers, by the CPU time each stage took on a cold cache:
  # the sanitized tree and its tests the most, then debug, the two web trees and
  # fuzz; the web game a little more than its CPU, for the browsers run after it.
  shares=(0.22 0.36 0.12 0.15 0.15)
  # Side by side only with enough cores for every stage to have some.
  if [ "$jobs" -ge 6 ]; then
    parallel=yes
  elif [ "$jobs" -ge 2 ]; then
    parallel="two at a time"
  else
    parallel=no
  fi
fi

echo "test.sh: $mode run, $jobs compilers at most ($cores cores), stages side by side: $parallel"
failed=0
if [ "$parallel" = yes ]; then
  # Each stage its share rounded down (one at least), then what rounding left
  # one each to the stages that lost most to it: together never past the cap.
  read -r -a split <<<"$(awk -v n="$jobs" -v s="${shares[*]}" 'BEGIN {
    k = split(s, share, " ")
    left = n
    for (i = 1; i <= k; i++) {
      want[i] = n * share[i]; got[i] = int(want[i]); if (got[i] < 1) got[i] = 1; left -= got[i]
    }
    while (left > 0) {
      best = 1
      for (i = 2; i <= k; i++) if (want[i] - got[i] > want[best] - got[best]) best = i
      got[best]++; left--
    }
    for (i = 1; i <= k; i++) printf "%d ", got[i]
  }')"
  pids=()
  for i in "${!stages[@]}"; do
    echo "   ${stages[$i]}: started with ${split[$i]} compilers"
    run_stage "${stages[$i]}" "${split[$i]}" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
  done
elif [ "$parallel" = "two at a time" ]; then
  # Few cores: two stages at a time, the compilers split between them, so one
  # stage's links, test runs and browsers overlap the other's compiling; the
  # biggest first. On through the others after a failure.
  half=$((jobs / 2))
  order=(asan debug fuzz web_node web_game)
  running=0
  for s in "${order[@]}"; do
    if [ "$running" -ge 2 ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
    echo "   $s: started with $half compilers"
    run_stage "$s" "$half" &
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
else
  # On through the other stages after a failure, as side by side they would.
  for s in "${stages[@]}"; do
    echo "   $s: started with $jobs compilers"
    run_stage "$s" "$jobs" || failed=1
  done
fi

echo
echo "Stage times (wall clock, and CPU time of everything the step ran):"
mmss() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
for s in "${stages[@]}"; do
  [ -f "$logs/$s.times" ] || continue
  while IFS=$'\t' read -r wall cpu name; do
    printf '  %-34s %7s %9s cpu\n' "$name" "$(mmss "$wall")" "$(mmss "$cpu")"
  done <"$logs/$s.times"
done
total=$(($(date +%s) - started))
printf '  %-34s %7s\n' "whole run" "$(mmss "$total")"

if [ "$failed" -ne 0 ]; then
  echo "Some tests failed (logs in $logs/)." >&2
  exit 1
fi
if [ "$mode" = quick ]; then
  echo "Quick tests passed (the full run is scripts/test.sh)."
else
  echo "All tests passed."
fi
