#!/usr/bin/env bash
# Builds the release build and prints the table of speed goals, each beside the baseline
# measured in the same run (bench/goals_table.py). --all first runs every benchmark of
# quiv_bench; other arguments go to quiv_bench (e.g. --benchmark_filter=Ansi) instead of the
# table.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
source scripts/jobs.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIV_TESTS=OFF >/dev/null
cmake --build build-bench -j "$jobs"
if [[ "${1:-}" == "--all" ]]; then
  ./build-bench/quiv_bench
elif (($#)); then
  exec ./build-bench/quiv_bench "$@"
fi
/usr/bin/python3 bench/goals_table.py build-bench
