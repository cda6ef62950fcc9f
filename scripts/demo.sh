#!/usr/bin/env bash
# Builds the door, makes a sample node under build/demo-node and runs the door in it:
# locally in this terminal, or with --telnet PORT as a remote call on 127.0.0.1:PORT.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target velto quivtool
node=build/demo-node
rm -rf "$node"
mode=--local
if [[ "${1:-}" == "--telnet" ]]; then
  mode=--remote
fi
# sample-node prints the environment the door needs (RA=..., maybe a QUIV_DRIVE_x).
sample_env=$(./build/quivtool sample-node "$node" "$mode")
while IFS= read -r line; do [[ -n "$line" ]] && export "$line"; done <<<"$sample_env"
cd "$node"
if [[ "$mode" == --remote ]]; then
  port=${2:-2323}
  export QUIV_COM1="listen:127.0.0.1:$port"
  echo "waiting for a caller: telnet 127.0.0.1 $port"
fi
exec ../velto
