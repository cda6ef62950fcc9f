#!/usr/bin/env bash
# Runs every test: the normal build (unit, e2e), the address/undefined-sanitizer build, the
# fuzz targets over their seed corpora, the kit in a door author's project and the Debian
# packages. Installs what is missing first.
# The three builds compile one after the other, each on every core; then their tests run
# side by side, because the end-to-end tests spend most of their time waiting on the door's
# own pauses, not on a core. Each run's output goes to build/test-logs/; a failed run's log
# is printed whole.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc)

echo "== layers of the kit"
python3 scripts/check_layers.py

echo "== normal build"
cmake -S . -B build -G Ninja -DQUIV_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DQUIV_WERROR=ON -DQUIV_SANITIZE=ON -DQUIV_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"

echo "== fuzz build"
FUZZ_BUILD_JOBS=$jobs ./scripts/fuzz.sh --build-only

echo "== the kit in a door author's project"
./scripts/package_check.sh build

echo "== Debian packages: built, installed in a scratch root, run there"
./scripts/package.sh --check

echo "== tests: normal build, sanitizer build, fuzz seeds, side by side"
logs=build/test-logs
mkdir -p "$logs"
ctest --test-dir build --output-on-failure -j "$jobs" >"$logs/normal.log" 2>&1 &
normal=$!
# The e2e tests run on the sanitizer build's programs too (its conftest passes the options on).
ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" >"$logs/sanitizer.log" 2>&1 &
sanitizer=$!
./scripts/fuzz.sh --seeds-only >"$logs/fuzz.log" 2>&1 &
fuzz=$!

failed=0
for run in normal sanitizer fuzz; do
  if wait "${!run}"; then
    echo "$run: passed"
    grep -E "tests passed|Total Test time|seeds ok" "$logs/$run.log" | sed 's/^/  /' || true
  else
    echo "$run: FAILED ($logs/$run.log)"
    cat "$logs/$run.log"
    failed=1
  fi
done
((failed == 0)) || exit 1
echo "all test suites passed"
