#!/usr/bin/env bash
# Runs every test: the normal build (unit, e2e), the address/undefined-sanitizer build, and
# the fuzz targets over their seed corpora. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc)

echo "== normal build"
cmake -S . -B build -G Ninja -DQUIV_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== the kit in a door author's project"
./scripts/package_check.sh build

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DQUIV_WERROR=ON -DQUIV_SANITIZE=ON -DQUIV_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"
# The e2e tests run on the sanitizer build's programs too (its conftest passes the options on).
ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz targets over their seeds"
./scripts/fuzz.sh --seeds-only
echo "all test suites passed"
