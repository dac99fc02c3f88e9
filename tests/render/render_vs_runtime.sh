#!/usr/bin/env bash
# render_vs_runtime.sh SHOWPACK RUNTIME WORKDIR: the frames `showpack render` makes at the end of several items
# of one show are compared with screenshots of the real runtime under Wine playing the same show,
# at the screen's size. Each stage is the show cut after one more item and held by a long delay.
# Runs inside an X display (make test: xvfb-run, 1024x768); needs ImageMagick and xdotool.
#   pictures: the same bytes, shown by the same code: equal within the kit's resampling (3 %)
#   text: render draws the letters with FreeType in the font Wine picks, the runtime with GDI under
#         Wine: the text's area is compared apart, its share of pixels beyond 3 % reported and held
#         to at most 3 %; the screen around it as the pictures are
set -euo pipefail
usage="usage: render_vs_runtime.sh SHOWPACK RUNTIME WORKDIR (SHOWPACK: the native one)"
showpack=${1:?$usage}
runtime=${2:?$usage}
work=${3:?$usage}
[ -x "$showpack" ] || { echo "render_vs_runtime: no native showpack at $showpack (make build)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh
rm -rf "$work" && mkdir -p "$work"
cd "$work"
size=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2}' || true)
size=${size:-1024x768}
W=${size%x*}; H=${size#*x}

convert -size 200x120 gradient:'#ffcc33'-'#3355aa' -type TrueColor BMP3:band.bmp
convert -size 160x160 radial-gradient:'#f4f1de'-'#3d405b' -quality 92 disc.jpg
convert -size 300x200 plasma:fractal -seed 7 photo.png

# The items, one stage each after the first; the texts stand at fixed places so they can be masked
# and compared apart.
items=(
  '{"kind": "fill", "colour": "#203040"}, {"kind": "show", "picture": "Band", "startX": 40, "startY": 30}'
  '{"kind": "show", "picture": "Words", "startX": 300, "startY": 40},
   {"kind": "show", "picture": "Typed", "startX": 690, "startY": 44, "lineByLine": true},
   {"kind": "show", "picture": "Disc", "startX": 600, "startY": 300, "effect": "WipeDown"}'
  '{"kind": "move", "picture": "Band", "startX": 40, "startY": 30, "endX": 240, "endY": 330, "stepX": 5, "stepY": 5, "horizontal": false}'
  '{"kind": "line", "startX": 10, "startY": 700, "endX": 900, "endY": 520, "colour": "#ffffff", "penWidth": 1, "useScreenColour": false},
   {"kind": "line", "startX": 20, "startY": 750, "endX": 1000, "endY": 650, "colour": "#ffcc00", "penStyle": "dash", "useScreenColour": false},
   {"kind": "line", "startX": 380, "startY": 440, "endX": 1000, "endY": 480, "colour": "#40ff80", "penStyle": "dash-dot", "useScreenColour": false},
   {"kind": "show", "picture": "Photo", "startX": 60, "startY": 420, "effect": "SpiralClockwise"}'
  '{"kind": "show", "picture": "Disc", "startX": 820, "startY": 40, "effect": "FadeFromBlack"},
   {"kind": "show", "picture": "Fit", "effect": "CheckerRowDither"}'
)
pictures='{"kind": "picture", "name": "Band", "file": "band.bmp"},
  {"kind": "picture", "name": "Disc", "file": "disc.jpg"},
  {"kind": "picture", "name": "Photo", "file": "photo.png"},
  {"kind": "picture", "name": "Fit", "file": "photo.png", "fitToScreen": true, "keepAspect": true},
  {"kind": "text", "name": "Words", "text": "render and runtime 日本", "font": {"face": "Arial", "height": -28},
   "textColour": "#000000", "backColour": "#ffffff"},
  {"kind": "text", "name": "Typed", "text": "typed, centred\nover the fill", "textAlign": "centre", "opaqueText": false,
   "font": {"face": "Times New Roman", "height": 18, "weight": 700, "italic": true}, "textColour": "#ffe0a0"},'
mask="-fill black -draw 'rectangle 296,36 $((W - 1)),110'"   # the text's area, generously (compared apart)

export WINEDEBUG=-all
failed=0
textAllowedPercent=3
for ((k = 1; k <= ${#items[@]}; ++k)); do
  body=$(IFS=,; echo "${items[*]:0:k}")
  # the saver holds the stage's screen for a minute; the render needs only its last frame
  for hold in 60000 100; do
    printf '{"items": [%s\n  %s,\n  {"kind": "delay", "duration": %d}]}\n' "$pictures" "$body" $hold > stage$k-$hold.json
  done
  "$showpack" build stage$k-60000.json -o stage$k.scr --runtime "$runtime" >/dev/null
  "$showpack" render stage$k-100.json -o render$k --size "$size" --fps 2 >/dev/null
  last=$(ls render$k | tail -1)
  cp "render$k/$last" render$k.png

  start=$SECONDS
  "$wine_run" stage$k.scr /s </dev/null >/dev/null 2>&1 &
  pid=$!
  # the runtime's screen is ready when two screenshots half a second apart agree and show the fill
  prev=""
  for ((t = 0; t < 60; ++t)); do
    sleep 0.5
    import -window root -depth 8 shot$k.png 2>/dev/null || continue
    now=$(convert shot$k.png -depth 8 rgb:- | md5sum)
    corner=$(convert shot$k.png -crop 1x1+1+1 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1)
    [ "$corner" = "#203040" ] && [ "$now" = "$prev" ] && break
    prev=$now
  done
  xdotool mousemove 10 10 sleep 0.2 mousemove 200 200 sleep 0.2 mousemove 400 300 2>/dev/null || true
  wait $pid 2>/dev/null || true

  a=render$k.png b=shot$k.png
  text=""
  if [ $k -ge 2 ]; then
    eval convert render$k.png $mask masked-render$k.png
    eval convert shot$k.png $mask masked-shot$k.png
    a=masked-render$k.png b=masked-shot$k.png
    # the text's own area: its opaque picture within the mask, as the runtime shows it
    area=$(convert shot$k.png -crop $((W - 296))x75+296+36 +repage -bordercolor '#203040' -border 1 -trim \
           -format '%wx%h+%[fx:page.x+295]+%[fx:page.y+35]' info:)
    convert render$k.png -crop "$area" +repage text-render$k.png
    convert shot$k.png -crop "$area" +repage text-shot$k.png
    textDiff=$(compare -metric AE -fuzz 3% text-render$k.png text-shot$k.png text-diff$k.png 2>&1 || true)
    textDiff=${textDiff%% *}
    areaSize=${area%%+*}
    pixels=$((${areaSize%x*} * ${areaSize#*x}))
    if ! [[ $textDiff =~ ^[0-9]+$ ]] || [ $((textDiff * 100)) -gt $((pixels * textAllowedPercent)) ]; then
      failed=1
      text=", text $area: ${textDiff} of $pixels pixels differ: DIFFERENT"
    else
      text=", text $area: $textDiff of $pixels pixels ($(awk "BEGIN {printf \"%.2f\", 100 * $textDiff / $pixels}") %) differ beyond 3 % (allowed $textAllowedPercent %): ok"
    fi
  fi
  diff=$(compare -metric AE -fuzz 3% "$a" "$b" diff$k.png 2>&1 || true)
  diff=${diff%% *}
  allowed=0
  verdict=ok
  if ! [[ $diff =~ ^[0-9]+$ ]] || [ "$diff" -gt "$allowed" ]; then verdict=DIFFERENT; failed=1; fi
  echo "stage $k ($((SECONDS - start)) s): $diff pixels differ beyond 3 % (allowed $allowed): $verdict$text"
done
[ $failed -eq 0 ] || echo "render_vs_runtime: see $work (render*.png, shot*.png, diff*.png)"
exit $failed
