#!/usr/bin/env bash
# bench-render.sh: how fast render plays a photo show into an MP4 and into a GIF, and the memory
# each needs. A show of PHOTOS (default 28) camera-like photos made by `showpack new` (5 s each with
# its transition: about 144 s), rendered at the defaults (MP4 1280x720 at 30 fps; GIF of that
# screen, 640 wide at 15 fps). Figures:
#   speed: seconds of show rendered per second of wall time, beside real time (1.0)
#   peak memory: the largest resident size of showpack and of its ffmpeg child (GNU time's %M),
#                beside the goal of 1 GB
#   GIF time against the MP4's: goal at most 2.0
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
showpack=$root/dist/showpack
[ -x "$showpack" ] || { echo "bench-render: build first (make build)"; exit 1; }
command -v ffmpeg >/dev/null || { echo "bench-render: needs ffmpeg for the MP4"; exit 1; }
n=${PHOTOS:-28}
work=$(mktemp -d /tmp/bench-render.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos"
for ((i = 1; i <= n; ++i)); do
  convert -size 400x300 plasma:fractal -seed $i -resize 2000x1500! -quality 90 "$work/photos/IMG_$(printf %04d $i).jpg"
  [ $((i % 4)) -eq 0 ] && exiftool -q -overwrite_original -Orientation=6 -n "$work/photos/IMG_$(printf %04d $i).jpg"
done
cd "$work"
"$showpack" new photos -o show.json --delay 5 >/dev/null
run() {  # run NAME OUTPUT: wall seconds, peak KB and seconds of show into NAME.*
  /usr/bin/time -f "%e %M" -o "$1.time" "$showpack" render show.json -o "$2" > "$1.txt" 2> "$1.err"
  grep -o '[0-9.]* s of show' "$1.txt" | cut -d' ' -f1 > "$1.shown"
}
run mp4 show.mp4
run gif show.gif
read -r mt mm < mp4.time; read -r gt gm < gif.time
awk -v n=$n -v s=$(cat mp4.shown) -v mt=$mt -v mm=$mm -v gt=$gt -v gm=$gm -v gs=$(stat -c %s show.gif) 'BEGIN {
  printf "%d photos, %.1f s of show\n", n, s
  printf "render to MP4 1280x720 30 fps: %.1f s: %.2f s of show a second (real time 1.0); peak %.0f MB (goal 1024)\n", mt, s / mt, mm / 1024
  printf "render to GIF 640x360 15 fps: %.1f s: %.2f s of show a second (real time 1.0); peak %.0f MB (goal 1024); %.1f MB\n", gt, s / gt, gm / 1024, gs / 1e6
  printf "GIF time / MP4 time: %.2f (goal at most 2.0)\n", gt / mt }'
