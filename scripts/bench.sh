#!/usr/bin/env bash
# bench.sh: runs every benchmark script tests/bench/bench-*.sh in name order. Each prints its
# figures beside a reference measured in the same run, as a ratio. Nothing here is a pass/fail test:
# a script that cannot measure says why and the next one runs.
#   BENCH_ONLY=PATTERN   run only the scripts whose name contains PATTERN
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for script in "$root"/tests/bench/bench-*.sh; do
  [ -e "$script" ] || continue
  name=$(basename "$script" .sh)
  if [ -n "${BENCH_ONLY:-}" ] && [[ "$name" != *"$BENCH_ONLY"* ]]; then continue; fi
  echo "== $name"
  bash "$script" || { echo "$name: could not finish (exit $?)"; status=1; }
done
exit $status
