#!/usr/bin/env bash
# Builds the kit's fuzz targets with clang and runs each for SECONDS (default 5) on a seed corpus
# that our own encoders make. Exit status is non-zero if any target finds a fault.
# Usage: tests/fuzz/run.sh [SECONDS]     Build folder: $FUZZ_BUILD_DIR (default build/fuzz).
set -euo pipefail
seconds=${1:-5}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j8 --target kit_make_seeds fuzz_kind fuzz_bmp fuzz_jpeg fuzz_png fuzz_pcx fuzz_tga >/dev/null
seeds=$build/kit-seeds
rm -rf "$seeds"
ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/kit_make_seeds" "$seeds" >/dev/null
status=0
for target in kind bmp jpeg png pcx tga; do
  corpus=$build/kit-corpus/$target
  mkdir -p "$corpus"
  cp -n "$seeds/$target"/* "$corpus"/ 2>/dev/null || true
  log=$build/fuzz_$target.log
  if "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -max_len=65536 -rss_limit_mb=2048 \
       -artifact_prefix="$build/fuzz_$target-" "$corpus" >"$log" 2>&1; then
    echo "fuzz_$target: ok ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?') runs)"
  else
    echo "fuzz_$target: FAILED, see $log"
    status=1
  fi
done
exit $status
