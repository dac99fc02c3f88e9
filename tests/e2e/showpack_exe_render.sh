#!/usr/bin/env bash
# showpack_exe_render.sh SHOWPACK_EXE NATIVE_SHOWPACK WORKDIR: showpack.exe under Wine renders a show
# as the native tool does: the same PNG frames (a lossless picture, a wipe, a fill, lines, a typed text
# whose letters the system draws there and FreeType here, a video in its window held until done), a
# GIF of the same frames, and a clear refusal of an MP4.
set -euo pipefail
usage="usage: showpack_exe_render.sh SHOWPACK_EXE NATIVE_SHOWPACK WORKDIR"
exe=${1:?$usage}; native=${2:?$usage}; work=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work" && cd "$work"
convert -size 120x90 gradient:red-blue picture.bmp
# Microsoft Video 1, which Windows' codecs (and Wine's) decode exactly: 0.5 s of green
ffmpeg -loglevel error -y -f lavfi -i color=c=0x30c030:s=40x32:r=10:d=0.5 -c:v msvideo1 video.avi
cat > show.json <<'JSON'
{"items": [
  {"kind": "picture", "name": "P", "file": "picture.bmp"},
  {"kind": "fill", "colour": "#204060"},
  {"kind": "show", "picture": "P", "startX": "centre", "startY": "centre", "effect": "WipeDown"},
  {"kind": "delay", "duration": 500},
  {"kind": "line", "startX": 5, "startY": 5, "endX": 150, "endY": 110, "penWidth": 3, "colour": "#ffff00"},
  {"kind": "line", "startX": 5, "startY": 115, "endX": 155, "endY": 80, "penStyle": "dash-dot", "colour": "#00ff00"},
  {"kind": "delay", "duration": 500},
  {"kind": "text", "name": "T", "text": "Typed &\nletters", "textAlign": "right", "opaqueText": false,
   "font": {"face": "Arial", "height": -17, "weight": 700}, "textColour": "#ffffff"},
  {"kind": "show", "picture": "T", "startX": 10, "startY": 10, "lineByLine": true, "lineDelay": 1900},
  {"kind": "delay", "duration": 300},
  {"kind": "media", "name": "V", "file": "video.avi"},
  {"kind": "play", "media": "V", "waitUntilDone": true, "videoX": 100, "videoY": 70},
  {"kind": "delay", "duration": 200}]}
JSON
run_exe() { WINEDEBUG=-all "$here/../../scripts/wine-run.sh" "$exe" "$@"; }
failed=0
run_exe render show.json -o exe --size 160x120 --fps 20 > exe.txt
"$native" render show.json -o native --size 160x120 --fps 20 > native.txt
n_exe=$(ls exe | wc -l); n_native=$(ls native | wc -l)
if [ "$n_exe" -eq "$n_native" ] && [ "$n_exe" -ge 20 ]; then echo "frames: $n_exe, as native: ok"
else echo "frames: $n_exe, native $n_native: WRONG"; failed=1; fi
# From the video's start: two decoders of its 15-bit colours round a level apart, and Wine's Video 1
# decoder draws one 4 x 4 block of a later frame differently, so one block may differ.
video=$(grep -o 'at *[0-9.]* s: play V' native.txt | grep -o '[0-9.]*' | head -1)
first_video=$(awk -v t="${video:-1e9}" 'BEGIN { printf "%d", t * 20 }')
differ=0
for f in native/*.png; do
  k=$(basename "$f" .png); k=$((10#${k#frame_})); fuzz=0; allowed=0
  [ $k -ge $first_video ] && fuzz=1% && allowed=16
  ae=$(compare -fuzz $fuzz -metric AE "$f" "exe/$(basename "$f")" null: 2>&1 || true)
  [[ "$ae" =~ ^[0-9]+$ ]] && [ "$ae" -le $allowed ] || { differ=$((differ + 1)); [ $differ -le 3 ] && echo "$(basename "$f"): $ae pixels differ"; }
done
if [ $differ -eq 0 ]; then echo "every frame as native: ok"; else echo "$differ frames differ: WRONG"; failed=1; fi
run_exe render show.json -o show.gif --size 160x120 --fps 20 > gif.txt
got=$(identify -format '%Wx%H\n' show.gif | sort -u); count=$(identify show.gif | wc -l)
if [ "$got" = "160x120" ] && [ "$count" -eq "$n_native" ]; then echo "GIF: $count frames of $got: ok"
else echo "GIF: $count frames of $got (want $n_native of 160x120): WRONG"; failed=1; fi
if run_exe render show.json -o show.mp4 > mp4.txt 2> mp4.err; then echo "MP4: made without an encoder?: WRONG"; failed=1
elif grep -q "no MP4" mp4.err; then echo "MP4: refused with a reason: ok"
else echo "MP4: $(cat mp4.err): WRONG"; failed=1; fi
exit $failed
