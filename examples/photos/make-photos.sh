#!/usr/bin/env bash
# make-photos.sh [SHOWPACK]: draws six holiday "photos" with ImageMagick into pictures/ (nothing is
# downloaded), gives them what camera files have (dates taken out of name order, a GPS position,
# one taken upright and stored sideways with an EXIF orientation, one of 12 megapixels), and
# writes show.json with `showpack new`. Build it with `showpack build show.json -o Holiday.scr`,
# or preview it with `showpack render show.json -o holiday.mp4`.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
showpack=${1:-$root/dist/showpack}
out=$here/pictures
mkdir -p "$out"
for tool in convert exiftool; do
  command -v $tool >/dev/null || { echo "make-photos: $tool is needed (scripts/setup.sh installs it)" >&2; exit 1; }
done

# a beach: sky, sea, sand and a sun
convert -size 1600x1200 gradient:'#6fb7ff'-'#e6f4ff' \
  -fill '#1f6fa8' -draw 'rectangle 0,640 1600,860' -fill '#f2d6a2' -draw 'rectangle 0,860 1600,1200' \
  -fill '#fff3b0' -draw 'circle 1250,260 1250,170' -quality 90 "$out/beach.jpg"
# mountains at dusk, 12 megapixels (the show stores it scaled to 3840x2160 at most)
convert -size 4000x3000 gradient:'#2b2d6e'-'#f59e6c' \
  -fill '#3b3355' -draw 'polygon 0,3000 0,1900 900,1100 1700,1800 2600,900 4000,2000 4000,3000' \
  -fill '#241f38' -draw 'polygon 0,3000 0,2400 1200,1900 2400,2500 3400,2100 4000,2400 4000,3000' \
  -quality 92 "$out/mountains.jpg"
# a lighthouse, taken upright: stored 1200x900 sideways with orientation 6 (turn right to view)
convert -size 900x1200 gradient:'#87b5e0'-'#d8ecff' \
  -fill '#f5f5f5' -draw 'polygon 390,1200 420,380 480,380 510,1200' \
  -fill '#d63b3b' -draw 'rectangle 405,600 495,700' -draw 'rectangle 400,900 500,1000' \
  -fill '#333333' -draw 'rectangle 400,300 500,380' -fill '#ffe066' -draw 'circle 450,340 450,320' \
  -fill '#3f6f3f' -draw 'rectangle 0,1100 900,1200' -rotate -90 -quality 90 "$out/lighthouse.jpg"
# a market: rows of coloured stalls
convert -size 1600x1067 xc:'#f7efe1' \
  -fill '#e76f51' -draw 'rectangle 80,300 420,800' -fill '#2a9d8f' -draw 'rectangle 480,260 820,800' \
  -fill '#e9c46a' -draw 'rectangle 880,320 1220,800' -fill '#264653' -draw 'rectangle 1280,280 1540,800' \
  -fill '#8d6e63' -draw 'rectangle 0,800 1600,1067' -quality 90 "$out/market.jpg"
# a forest path (PNG, as a phone's screenshot or an edited photo might be)
convert -size 1200x1600 gradient:'#cfe8c8'-'#2f5d34' \
  -fill '#6b4f2a' -draw 'polygon 520,1600 680,1600 640,700 600,700' \
  -fill '#1f3d22' -draw 'circle 250,600 250,380' -draw 'circle 950,520 950,300' "$out/forest.png"
# the harbour at night
convert -size 1600x900 gradient:'#0b1026'-'#1d2b5c' \
  -fill '#f6d365' -draw 'circle 300,200 300,185' -draw 'circle 900,120 900,110' \
  -fill '#10182f' -draw 'rectangle 0,620 1600,900' -fill '#ffb347' -draw 'rectangle 200,560 520,620' \
  -draw 'rectangle 1000,540 1400,620' -quality 90 "$out/harbour.jpg"

# What cameras write: dates taken (not in name order), a GPS position, the sideways lighthouse.
exiftool -q -overwrite_original -DateTimeOriginal='2026:07:02 09:15:00' -GPSLatitude=43.29 -GPSLatitudeRef=N \
  -GPSLongitude=5.37 -GPSLongitudeRef=E "$out/beach.jpg"
exiftool -q -overwrite_original -DateTimeOriginal='2026:07:05 19:40:00' "$out/mountains.jpg"
exiftool -q -overwrite_original -DateTimeOriginal='2026:07:01 17:05:00' -Orientation=6 -n "$out/lighthouse.jpg"
exiftool -q -overwrite_original -DateTimeOriginal='2026:07:03 11:30:00' -GPSLatitude=43.30 -GPSLatitudeRef=N \
  "$out/market.jpg"
exiftool -q -overwrite_original -DateTimeOriginal='2026:07:06 22:10:00' "$out/harbour.jpg"
touch -d '2026-07-04 16:00:00' "$out/forest.png"  # a PNG has no date taken: its file time counts

cd "$here"
"$showpack" new pictures --order date --title "Summer by the sea" --delay 4 -o show.json --force
