#!/usr/bin/env bash
# N doors (default 100) at once on loopback, each its own node and telnet caller, sharing
# one RA system directory; checks every call's records and the shared log, and prints the
# wall time and the total CPU per call (tests/e2e/many_nodes.py).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
source scripts/jobs.sh
cmake -S . -B build -G Ninja -DQUIV_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
cd tests/e2e
ulimit -n 4096 2>/dev/null || true
BUILD=../../build /usr/bin/python3 many_nodes.py "${1:-100}"
