#!/usr/bin/env bash
# Builds and runs the benchmarks (release build).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIV_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)"
./build-bench/quiv_bench "$@"
