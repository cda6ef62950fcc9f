#!/usr/bin/env bash
# Builds the libFuzzer targets with clang. --seeds-only runs each over its seed corpus once
# (deterministic, for CI); otherwise each runs for FUZZ_SECONDS (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
if ! ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then echo "no fuzz targets yet"; exit 0; fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUIV_FUZZ=ON -DQUIV_TESTS=OFF \
  -DQUIV_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)"
for bin in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$bin" _fuzz)
  seeds=fuzz/seeds/$name
  mkdir -p "$seeds"
  if [[ "${1:-}" == "--seeds-only" ]]; then
    "$bin" -runs=0 "$seeds" >/dev/null 2>&1 || { echo "fuzz target $name failed on its seeds"; "$bin" -runs=0 "$seeds"; exit 1; }
    echo "fuzz $name: seeds ok"
  else
    work=$(mktemp -d)
    "$bin" -max_total_time="${FUZZ_SECONDS:-60}" "$work" "$seeds"
  fi
done
