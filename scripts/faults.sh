#!/usr/bin/env bash
# The full fault-injection sweep on the normal build: hang-ups, SIGTERM and SIGHUP at 57 byte
# offsets each (CI runs a quick subset), then the file faults and the caller's noise.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
source scripts/jobs.sh
cmake -S . -B build -G Ninja -DQUIV_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
export VELTO=$PWD/build/velto QUIVTOOL=$PWD/build/quivtool FAULTFS=$PWD/build/faultfs.so
QUIV_FAULT_SWEEP=1 /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/e2e/test_fault_injection.py "$@"
