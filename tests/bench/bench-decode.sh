#!/usr/bin/env bash
# The kit's JPEG decode against a bare libjpeg-turbo decode loop in the same Windows program (the
# same library build and flags), under Wine, for a 12 MP baseline JPEG and a 12 MP progressive one,
# both made by a native encoder (ImageMagick) from one photo-like picture; also the load's probe
# (a whole decode into one row) and the kit's first-picture resize. Best of BENCH_DECODE_RUNS (9).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$root/build/win32/tests/bench/kit_decode_win32.exe
[ -f "$exe" ] || { echo "bench-decode: build first (make build)"; exit 1; }
work=$root/build/bench/decode
mkdir -p "$work"
for kind in baseline progressive; do
  file=$work/p12-$kind.jpg
  [ "$kind" = baseline ] && interlace=none || interlace=JPEG
  [ -f "$file" ] || convert -size 1000x750 plasma:fractal -seed 7 -resize '4000x3000!' \
    -attenuate 0.4 +noise Gaussian -quality 90 -interlace "$interlace" "$file"
done
export WINEDEBUG=-all
for kind in baseline progressive; do
  echo "-- 12 MP $kind, ImageMagick q90 (ratios: time / bare libjpeg into one buffer)"
  "$root/scripts/wine-run.sh" "$exe" "${BENCH_DECODE_RUNS:-9}" "Z:$work/p12-$kind.jpg" | sed 's/^/   /'
done
