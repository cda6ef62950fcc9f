# Sourced by the scripts that build: how many compile jobs (and test runs) go at once.
# JOBS=N sets it, for a machine shared with others (JOBS=2 ./scripts/test.sh); unset, one
# per core.
jobs=${JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "$(basename "$0"): JOBS must be a whole number from 1 up, not \"$jobs\"" >&2
  exit 2
fi
