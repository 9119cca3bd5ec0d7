#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang with coverage, ASan and
# UBSan) and fuzzes each one, starting from its committed corpus in
# fuzz/corpus/<target>/. New inputs are kept in build/fuzz/corpus/<target>/ and
# anything that fails in build/fuzz/findings/<target>/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   SECONDS per target (default 300);
#                                           targets: tables settings script glb (default all)
#   scripts/fuzz.sh --merge TARGET          fold what was found into the committed corpus
set -euo pipefail
cd "$(dirname "$0")/.."

all=(tables settings script glb)
jobs=${PULLRUN_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 4 ] && jobs=4

./scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

bin=build/fuzz/fuzz
if [ "${1:-}" = "--merge" ]; then
  t=${2:?"--merge needs a target: ${all[*]}"}
  "$bin/fuzz_$t" -merge=1 "fuzz/corpus/$t" "build/fuzz/corpus/$t"
  exit 0
fi

seconds=${1:-300}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t" "build/fuzz/findings/$t"
  log="build/fuzz/findings/$t/last-run.log"
  if ! "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -artifact_prefix="build/fuzz/findings/$t/" -print_final_stats=1 \
      "build/fuzz/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
    echo "fuzz: $t failed; the input is in build/fuzz/findings/$t/. Its log ends:" >&2
    tail -n 60 "$log" >&2
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $t ran $runs inputs in ${seconds} s, no findings"
done
