#!/usr/bin/env bash
# make-pictures.sh [DIR]: draws the demo's pictures with ImageMagick into DIR (default: the folder
# of this script). Nothing is downloaded: every picture is generated here.
set -euo pipefail
out=${1:-$(cd "$(dirname "$0")" && pwd)}
mkdir -p "$out"
command -v convert >/dev/null || { echo "make-pictures: ImageMagick's convert is needed" >&2; exit 1; }
# a sunset: gradient sky, a sun, dark hills
convert -size 480x320 gradient:'#1b2a6b'-'#ff8a3d' \
  -fill '#ffd95a' -draw 'circle 240,230 240,185' \
  -fill '#2b1a33' -draw 'path "M 0,320 L 0,250 Q 120,200 240,260 T 480,240 L 480,320 Z"' \
  -type TrueColor "BMP3:$out/sunset.bmp"
# a checkerboard with a diagonal band
convert -size 320x240 pattern:checkerboard -scale 800% -crop 320x240+0+0 +repage \
  -fill '#3b9c5acc' -draw 'polygon 0,200 200,0 320,0 320,40 40,240 0,240' \
  "$out/tiles.png"
# soft concentric rings, saved as JPEG
convert -size 300x300 radial-gradient:'#f4f1de'-'#3d405b' \
  -fill none -stroke '#e07a5f' -strokewidth 6 -draw 'circle 150,150 150,60' -draw 'circle 150,150 150,20' \
  -quality 90 "$out/rings.jpg"
echo "make-pictures: sunset.bmp tiles.png rings.jpg in $out"
