#!/usr/bin/env bash
# make-pictures.sh [DIR] [WIDTHxHEIGHT]: draws the demo's pictures with ImageMagick into DIR (default:
# the folder of this script) at the screen's size (default 1024x768), and its music with sox.
# Nothing is downloaded: every picture and sound is generated here.
set -euo pipefail
out=${1:-$(cd "$(dirname "$0")" && pwd)}
size=${2:-1024x768}
W=${size%x*} H=${size#*x}
mkdir -p "$out"
for tool in convert sox; do
  command -v $tool >/dev/null || { echo "make-pictures: $tool is needed (scripts/setup.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sky=$((H * 6 / 10)) sea=$((H - H * 6 / 10))

# A sunset over the sea: a hazy sky, a glowing sun, its reflection on rippled water, a headland.
convert -size ${W}x$sky gradient:'#2a1b5e'-'#ff9a4a' \( -size ${W}x$sky plasma:'#ff9a4a'-'#2a1b5e' -blur 0x12 \) \
  -compose blend -define compose:args=20 -composite "$work/sky.png"
convert -size ${W}x$sky xc:none -fill '#fff2b0' -draw "circle $((W / 2)),$((sky - 40)) $((W / 2)),$((sky - 110))" \
  \( +clone -blur 0x40 \) +swap -compose over -composite "$work/sun.png"
convert "$work/sky.png" "$work/sun.png" -compose screen -composite "$work/skysun.png"
convert "$work/skysun.png" -flip -crop ${W}x$sea+0+0 +repage \
  \( -size ${W}x$sea plasma:'#183850'-'#000818' -modulate 100,30 -blur 0x2 \) \
  -compose blend -define compose:args=55 -composite -motion-blur 0x8+0 "$work/sea.png"
convert "$work/skysun.png" "$work/sea.png" -append -fill '#140a1e' \
  -draw "path 'M 0,$sky L 0,$((H / 2)) Q $((W / 6)),$((H * 42 / 100)) $((W / 3)),$((sky - 2)) L $((W / 3)),$sky Z'" \
  -quality 88 "$out/sunset.jpg"

# Mountains: ridges from a random walk, paler with distance, under a clear sky.
ridge() {  # ridge BASE ROUGHNESS SEED: a closed polygon across the picture
  awk -v w="$W" -v h="$H" -v base="$1" -v rough="$2" -v seed="$3" 'BEGIN {
    srand(seed); y = base; printf "polygon 0,%d", h
    for (x = 0; x <= w; x += 16) { y += (rand() - 0.5) * rough; if (y < h * 0.2) y = h * 0.2; printf " %d,%d", x, y }
    printf " %d,%d", w, h }'
}
convert -size ${W}x$H gradient:'#5b8fd6'-'#e8f0f8' \
  -fill '#9fb4cc' -draw "$(ridge $((H * 45 / 100)) 40 3)" -blur 0x1 \
  -fill '#6b84a3' -draw "$(ridge $((H * 58 / 100)) 55 7)" \
  -fill '#3c5270' -draw "$(ridge $((H * 70 / 100)) 70 11)" \
  -fill '#1d2b3c' -draw "$(ridge $((H * 84 / 100)) 60 19)" \
  \( -size ${W}x$H plasma:'#ffffff'-'#808080' -blur 0x3 -modulate 100,0 \) \
  -compose softlight -composite -type TrueColor "BMP3:$out/mountains.bmp"

# A night with northern lights over a forest: stars, green and violet veils, tree tops.
trees=$(awk -v w="$W" -v h="$H" 'BEGIN { srand(5); printf "polygon 0,%d", h
  for (x = 0; x <= w; x += 18) { t = h * 0.80 - rand() * h * 0.12; printf " %d,%d %d,%d", x, h * 0.86, x + 9, t }
  printf " %d,%d", w, h }')
convert -size ${W}x$H gradient:'#020414'-'#0b1f3a' \
  \( -size ${W}x$H xc:black +noise Random -channel G -separate -threshold 99.6% -blur 0x0.6 \) \
  -compose screen -composite \
  \( -size ${W}x$H xc:black -fill none -strokewidth 60 \
     -stroke '#2cff9a' -draw "path 'M 0,$((H / 3)) C $((W / 4)),$((H / 8)) $((W / 2)),$((H / 2)) $W,$((H / 5))'" \
     -stroke '#8a4dff' -draw "path 'M 0,$((H / 6)) C $((W / 3)),$((H / 3)) $((W * 2 / 3)),0 $W,$((H / 3))'" \
     -blur 0x30 -motion-blur 0x60+270 \) -compose screen -composite \
  -stroke none -fill '#01050a' -draw "$trees" -type TrueColor "$out/aurora.png"

# A moon that crosses the night.
convert -size 120x120 xc:'#0b1f3a' -fill '#f4f0d8' -draw 'circle 60,60 60,18' \
  -fill '#d8d2b4' -draw 'circle 45,50 45,40' -draw 'circle 75,78 75,70' -blur 0x1 -type TrueColor \
  "BMP3:$out/moon.bmp"

# Music: a plucked arpeggio, three seconds, played over and over.
notes=(C4 E4 G4 C5 A3 C4 E4 A4 F3 A3 C4 F4 G3 B3 D4 G4)
for i in "${!notes[@]}"; do
  sox -n -r 22050 -c 1 -b 16 "$work/n$i.wav" synth 0.19 pluck "${notes[$i]}" fade 0 0.19 0.08 vol 0.6
done
sox $(for i in "${!notes[@]}"; do echo "$work/n$i.wav"; done) "$out/music.wav"
echo "make-pictures: sunset.jpg mountains.bmp aurora.png moon.bmp music.wav (${W}x$H) in $out"
