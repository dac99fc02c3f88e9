#!/usr/bin/env bash
# bench-authoring.sh: what pack-time preparation does to a folder of camera photos, and how fast
# render plays a show. Each figure stands beside its reference from the same run:
#   show size: built with new's defaults (maxSize 3840x2160)  vs  the same photos stored as they are
#   build time: with preparation                               vs  without (the copy alone)
#   render: seconds of show rendered per second of wall time   vs  real time (1.0)
#   PHOTOS=N (default 12) photos of 12 megapixels, drawn on the spot
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
showpack=$root/dist/showpack
runtime=$root/dist/showsaver.scr
[ -x "$showpack" ] && [ -f "$runtime" ] || { echo "bench-authoring: build first (make build)"; exit 1; }
n=${PHOTOS:-12}
work=$(mktemp -d /tmp/bench-authoring.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos"
for ((i = 1; i <= n; ++i)); do
  # noise with structure compresses like a photo does (about 4-6 MB at quality 92)
  convert -size 1000x750 plasma:fractal -seed $i -resize 4000x3000! -attenuate 0.4 +noise Gaussian -quality 92 \
    "$work/photos/IMG_$(printf %04d $i).jpg"
  [ $((i % 3)) -eq 0 ] && exiftool -q -overwrite_original -Orientation=6 -n "$work/photos/IMG_$(printf %04d $i).jpg"
done
cd "$work"
"$showpack" new photos -o prepared.json >/dev/null
sed 's/"pictures": {[^}]*}/"pictures": {"upright": false, "keepMetadata": true}/' prepared.json > asis.json
t0=$(date +%s.%N); "$showpack" build prepared.json -o prepared.scr --runtime "$runtime" >/dev/null; t1=$(date +%s.%N)
"$showpack" build asis.json -o asis.scr --runtime "$runtime" >/dev/null; t2=$(date +%s.%N)
photos=$(du -cb photos/*.jpg | tail -1 | cut -f1)
a=$(stat -c %s prepared.scr); b=$(stat -c %s asis.scr)
awk -v n=$n -v p=$photos -v a=$a -v b=$b -v t0=$t0 -v t1=$t1 -v t2=$t2 'BEGIN {
  tp = t1 - t0; ta = t2 - t1
  printf "%d photos of 12 MP, %.1f MB on disk\n", n, p / 1e6
  printf "show size: %.1f MB prepared vs %.1f MB as is: ratio %.2f\n", a / 1e6, b / 1e6, a / b
  printf "build time: %.2f s with preparation vs %.2f s without: ratio %.1f\n", tp, ta, tp / ta }'
t0=$(date +%s.%N)
"$showpack" render prepared.json -o show.mp4 --size 1280x720 --fps 30 > render.txt
t1=$(date +%s.%N)
shown=$(grep -o '[0-9.]* s of show' render.txt | cut -d' ' -f1)
awk -v s=$shown -v t0=$t0 -v t1=$t1 'BEGIN {
  w = t1 - t0
  printf "render to H.264 1280x720 at 30 fps: %.1f s of show in %.1f s: %.2f x real time (reference 1.0)\n", s, w, s / w }'

# The simulated time of effects at speed 100 (no pauses: drawing only) against the same effects
# measured under Wine in Xvfb by the transitions GDI benchmark, at 1024x768.
gdi=$root/build/win32/tests/bench/transitions_gdi_bench.exe
if [ -f "$gdi" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1024x768x24" "$root/scripts/wine-run.sh" "$gdi" 3 > gdi.txt 2>/dev/null || true
  convert -size 1024x768 gradient:red-blue full.png
  for id in 7 11 12 37 39 51; do
    measured=$(awk -v id=$id '$1 == "effect" && $2 == id {print $(NF-1)}' gdi.txt)
    [ -n "$measured" ] || continue
    printf '{"items": [{"kind": "picture", "name": "P", "file": "full.png"}, {"kind": "show", "picture": "P", "effect": %d}]}\n' $id > e.json
    "$showpack" render e.json -o e/ --size 1024x768 --fps 1 > e.txt
    simulated=$(grep -o '[0-9.]* s of show' e.txt | cut -d' ' -f1)
    awk -v id=$id -v s=$simulated -v m=$measured 'BEGIN {
      printf "effect %2d at speed 100: render %.1f ms vs Wine %.1f ms: ratio %.2f\n", id, s * 1000, m, s * 1000 / m }'
  done
else
  echo "effect timing: needs the win32 build and xvfb-run; skipped"
fi
