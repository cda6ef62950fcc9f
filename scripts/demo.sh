#!/usr/bin/env bash
# Builds the door in build-demo/ (its own, so the tests' build can run beside it), makes a
# sample node under build-demo/demo-node and runs the door in it: locally in this terminal, or
# with --telnet [PORT] as a remote call that waits on 127.0.0.1:PORT (2323) for a telnet caller.
# --utf8: the caller's terminal speaks UTF-8 (QUIV_CALLER_CHARSET=utf8), as most do today.
# The node, its record and its log stay until the next demo.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=--local
port=2323
utf8=0
while (($#)); do
  case "$1" in
    --telnet)
      mode=--remote
      if [[ "${2:-}" =~ ^[0-9]+$ ]]; then port=$2; shift; fi ;;
    --utf8) utf8=1 ;;
    -h|--help) sed -n '2,7s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "demo.sh: unknown argument $1 (--telnet [PORT], --utf8)" >&2; exit 2 ;;
  esac
  shift
done
./scripts/deps.sh
source scripts/jobs.sh
build=build-demo
cmake -S . -B "$build" -G Ninja -DQUIV_TESTS=OFF -DQUIV_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target velto quivtool
node=$PWD/$build/demo-node
rm -rf "$node"
# sample-node prints the environment the door needs: RA=..., maybe a QUIV_DRIVE_x, and for a
# remote node its QUIV_COM1=listen:... line.
sample_env=$("./$build/quivtool" sample-node "$node" "$mode" --port "$port")
while IFS= read -r line; do [[ -n "$line" ]] && export "$line"; done <<<"$sample_env"
((utf8)) && export QUIV_CALLER_CHARSET=utf8
if [[ "$mode" == --remote ]]; then
  # Also said on the door's own screen while it waits.
  echo "waiting for a caller: telnet 127.0.0.1 $port"
  ((utf8)) || echo "a UTF-8 terminal shows the art garbled: run ./scripts/demo.sh --telnet $port --utf8"
fi
code=0
(cd "$node" && "../velto") || code=$?
log="$build/demo-node/system/RA.LOG"
# The door logs what ends or troubles a call (a failed start, a lost carrier, a time-out);
# a call that ends in order leaves no line.
[[ -e "$log" ]] || log="$log (not made: the call ended in order, with nothing to log)"
cat <<EOF

The door ended with exit code $code. In $PWD, kept until the next demo:
  the node     $build/demo-node
  the record   $build/demo-node/EXITINFO.BBS, shown by
               ./$build/quivtool dump $build/demo-node/EXITINFO.BBS
  the log      $log
EOF
exit "$code"
