#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined sanitizers).
#   fuzz.sh --build-only   only builds them (JOBS at a time, default one per core)
#   fuzz.sh --seeds-only   each target over its seed corpus once (deterministic, for CI)
#   fuzz.sh [MINUTES]      the campaign: every target for MINUTES (default 1), FUZZ_JOBS
#                          (default 4) at a time; new inputs are kept in build-fuzz/corpus/<name>,
#                          crashes in build-fuzz/crashes/<name>; a table of executions and
#                          coverage per target at the end. FUZZ_TARGETS="a b" runs only those.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
source scripts/jobs.sh
if ! ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then echo "no fuzz targets yet"; exit 0; fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUIV_FUZZ=ON -DQUIV_TESTS=OFF \
  -DQUIV_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The fuzz targets only: the programs and examples are the other builds' to check.
cmake --build build-fuzz -j "$jobs" --target fuzz/all
if [[ "${1:-}" == "--build-only" ]]; then exit 0; fi

if [[ "${1:-}" == "--seeds-only" ]]; then
  for bin in build-fuzz/fuzz/*_fuzz; do
    name=$(basename "$bin" _fuzz)
    seeds=fuzz/seeds/$name
    mkdir -p "$seeds"
    "$bin" -runs=0 "$seeds" >/dev/null 2>&1 || { echo "fuzz target $name failed on its seeds"; "$bin" -runs=0 "$seeds"; exit 1; }
    echo "fuzz $name: seeds ok"
  done
  exit 0
fi

minutes=${1:-1}
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')
jobs=${FUZZ_JOBS:-4}
logs=build-fuzz/logs
mkdir -p "$logs"
targets=()
for bin in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$bin" _fuzz)
  if [[ -n "${FUZZ_TARGETS:-}" && " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  targets+=("$name")
done

run_one() {
  local name=$1
  local corpus=build-fuzz/corpus/$name crashes=build-fuzz/crashes/$name
  mkdir -p "$corpus" "$crashes" "fuzz/seeds/$name"
  # -rss_limit_mb keeps a target that leaks or grows without bound from passing quietly.
  "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "fuzz/seeds/$name" \
    >"$logs/$name.log" 2>&1 && echo "$name: done" || echo "$name: FAILED (see $logs/$name.log)"
}

running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if (( running >= jobs )); then wait -n || true; running=$((running - 1)); fi
done
wait || true

printf '\n%-16s %12s %10s %8s %8s %s\n' target executions exec/s cov ft crashes
failed=0
for name in "${targets[@]}"; do
  log=$logs/$name.log
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  found=$(find "build-fuzz/crashes/$name" -type f | wc -l)
  (( found == 0 )) || failed=1
  printf '%-16s %12s %10s %8s %8s %s\n' "$name" "$execs" "$rate" "$cov" "$ft" "$found"
done
exit $failed
