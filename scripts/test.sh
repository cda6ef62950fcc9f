#!/usr/bin/env bash
# Runs every test: the normal build (unit, e2e) and the kit's reference, the address/undefined-sanitizer build, the
# fuzz targets over their seed corpora, the kit in a door author's project and the Debian
# packages. Installs what is missing first.
# Each build compiles on every core (JOBS=N: N jobs at a time, scripts/jobs.sh), and its tests
# start as soon as it is built, beside the next build: the end-to-end tests spend most of
# their time waiting on the door's own pauses, not on a core. Each test run's output goes to build/test-logs/; at the end every
# run is reported, and a failed run's log is printed whole.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
source scripts/jobs.sh
logs=build/test-logs
declare -A runs=()
# A step that fails stops the script, but not before the runs already started are done.
trap 'wait' EXIT

# In the background: NAME COMMAND... -> $logs/NAME.log
start() {
  local name=$1
  shift
  echo "   $name tests: started (log in $logs/$name.log)"
  "$@" >"$logs/$name.log" 2>&1 &
  runs[$name]=$!
}

echo "== layers of the kit"
python3 scripts/check_layers.py

echo "== normal build"
cmake -S . -B build -G Ninja -DQUIV_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
mkdir -p "$logs"
echo "== the kit's reference (Doxygen; a warning fails it)"
cmake --build build --target docs
start normal ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DQUIV_WERROR=ON -DQUIV_SANITIZE=ON -DQUIV_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"
# The e2e tests run on the sanitizer build's programs too (its conftest passes the options on).
start sanitizer env ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz build"
JOBS=$jobs ./scripts/fuzz.sh --build-only
start fuzz ./scripts/fuzz.sh --seeds-only

echo "== the kit in a door author's project"
./scripts/package_check.sh build

echo "== Debian packages: built, installed in a scratch root, run there"
./scripts/package.sh --check

echo "== test runs"
failed=0
for name in normal sanitizer fuzz; do
  if wait "${runs[$name]}"; then
    echo "$name: passed"
    grep -E "tests passed|Total Test time" "$logs/$name.log" | sed 's/^/  /' || true
  else
    echo "$name: FAILED ($logs/$name.log)"
    cat "$logs/$name.log"
    failed=1
  fi
done
((failed == 0)) || exit 1
echo "all test suites passed"
