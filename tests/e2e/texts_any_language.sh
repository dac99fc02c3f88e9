#!/usr/bin/env bash
# texts_any_language.sh SHOWPACK SHOWPACK_EXE RUNTIME PROBE WORKDIR: names and titles in any language
# from the author's folder to the saver's screen. For each row of the table: a photo with the row's
# file name in a folder with a name of its own; `showpack new --title` and `build`, native and
# showpack.exe under Wine (paths in any language: the two payloads are the same bytes); dump gives
# back the photo under its own name and builds into the same bytes; the saver plays the show under
# Wine, and its title on the screen is the very picture that DrawTextW draws of the same string in
# the same font (probe.exe), found by the letters' bounding box: pixel for pixel, no tolerance.
# Runs inside an X display (make test: xvfb-run); needs ImageMagick and xdotool.
set -euo pipefail
usage="usage: texts_any_language.sh SHOWPACK SHOWPACK_EXE RUNTIME PROBE WORKDIR"
showpack=${1:?$usage}; exe=${2:?$usage}; runtime=${3:?$usage}; probe=${4:?$usage}; work=${5:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh
rm -rf "$work" && mkdir -p "$work" && cd "$work"
export WINEDEBUG=-all
cp "$runtime" runtime.scr

# label | the photo's file name | the title
rows=(
  'polish|Łeba dune.jpg|Łeba 2024 – żółć'
  'greek|Ωμέγα.jpg|Été 2026 — 東京 Ωμέγα'
  'cyrillic|Москва 1.jpg|Москва, лето'
  'japanese|東京タワー.jpg|東京タワー'
  'ampersand|Café – RainDrops.jpg|Leba & Café'
  'two-ampersands|Tom && Jerry.jpg|Tom && Jerry'
  'all-non-latin|夏休み.jpg|夏'
)

failed=0
fail() { echo "  $*: WRONG"; failed=1; }

for row in "${rows[@]}"; do
  IFS='|' read -r label file title <<<"$row"
  echo "$label: \"$title\", photo \"$file\""
  mkdir -p "$label/Zdjęcia $label"
  cd "$label"
  convert -size 320x200 plasma:fractal -seed 3 "Zdjęcia $label/$file"
  "$showpack" new "Zdjęcia $label" -o "pokaz/show.json" --title "$title" --delay 30 >/dev/null || fail "native new"
  "$showpack" build "pokaz/show.json" -o "Pokaz ź $label.scr" --runtime ../runtime.scr >/dev/null || fail "native build"
  # showpack.exe on the same folder: the same description and the same payload
  "$wine_run" "$exe" new "Zdjęcia $label" -o "exe/show.json" --title "$title" --delay 30 >/dev/null ||
    fail "showpack.exe new"
  "$wine_run" "$exe" build "exe/show.json" -o "exe/Pokaz ź $label.scr" --runtime ../runtime.scr >/dev/null ||
    fail "showpack.exe build"
  cmp -s "pokaz/show.json" "exe/show.json" || fail "showpack.exe new wrote another description"
  cmp -s "Pokaz ź $label.scr" "exe/Pokaz ź $label.scr" || fail "showpack.exe built other bytes"
  # dump: the photo under its own name, and the same bytes again
  "$showpack" dump "Pokaz ź $label.scr" -o dumped >/dev/null || fail "dump"
  cmp -s "dumped/$file" "Zdjęcia $label/$file" || fail "dump did not write \"$file\""
  "$showpack" build dumped/show.json -o again.scr --runtime ../runtime.scr >/dev/null || fail "build of the dump"
  cmp -s "Pokaz ź $label.scr" again.scr || fail "dump -> build changed the bytes"

  # the saver's screen, once the title has faded in and stands still
  "$wine_run" "Pokaz ź $label.scr" /s </dev/null >/dev/null 2>&1 &
  pid=$!
  prev=""
  for ((t = 0; t < 60; ++t)); do
    sleep 0.5
    import -window root -depth 8 shot.png 2>/dev/null || continue
    now=$(convert shot.png -depth 8 rgb:- | md5sum)
    lit=$(convert shot.png -format '%[fx:maxima.r]' info: 2>/dev/null || echo 0)
    [ "$now" = "$prev" ] && [ "$lit" != 0 ] && break
    prev=$now
  done
  xdotool mousemove 10 10 sleep 0.2 mousemove 200 200 sleep 0.2 mousemove 400 300 2>/dev/null || true
  wait $pid 2>/dev/null || true

  # what DrawTextW draws of the title in the title's font (new's: Arial, -64, bold, centred, and
  # '&' a character)
  printf '%s' "$title" > title.txt
  format=1
  case "$title" in *'&'*) format=$((1 | 0x800)) ;; esac
  "$wine_run" "$probe" text title.txt Arial -64 700 $format probe.bmp || fail "probe text"
  convert shot.png -trim +repage -depth 8 screen-letters.png
  convert probe.bmp -trim +repage -depth 8 probe-letters.png
  got=$(identify -format %wx%h screen-letters.png) want=$(identify -format %wx%h probe-letters.png)
  diff=$(compare -metric AE screen-letters.png probe-letters.png diff.png 2>&1 || true)
  diff=${diff%% *}
  if [ "$got" = "$want" ] && [ "$diff" = 0 ]; then
    echo "  the saver's title is DrawTextW's ($got, every pixel): ok"
  else
    fail "the saver's title ($got) differs from DrawTextW's ($want) in ${diff} pixels"
  fi
  cd ..
done
[ $failed -eq 0 ] || echo "texts_any_language: see $work"
exit $failed
