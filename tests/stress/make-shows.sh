#!/usr/bin/env bash
# make-shows.sh OUT_DIR: the shows of the stress and soak runs, built with showpack from files drawn
# and synthesised here (nothing is downloaded):
#   every-kind.scr     a show with an item of every kind (pictures of every format, a text, show,
#                      move, hide, line, fill, delay, loops, WAV/MP3/MIDI/AVI media, play, stop, note,
#                      link), looping for ever
#   every-effect.scr   every transition effect (4..87) in turn, on 640 x 360 pictures in the middle of
#                      the screen at full speed, with a full-screen text now and then, for ever (a
#                      full-screen picture makes the block effects take minutes each at 1920 x 1080)
# Needs build/native (showpack) and build/win32 (the runtime); SS_SHOWPACK / SS_RUNTIME override.
set -euo pipefail
out=${1:?usage: make-shows.sh OUT_DIR}
root=$(cd "$(dirname "$0")/../.." && pwd)
showpack=${SS_SHOWPACK:-$root/build/native/tools/showpack/showpack}
runtime=${SS_RUNTIME:-$root/build/win32/showsaver.scr}
for need in "$showpack" "$runtime"; do
  [ -e "$need" ] || { echo "make-shows: $need is missing; run make build" >&2; exit 1; }
done
mkdir -p "$out/files"
files=$out/files
"$root/examples/demo/make-pictures.sh" "$files" >/dev/null
bash "$root/tests/media/make-media.sh" "$files"
convert "$files/sunset.bmp" "$files/sunset.pcx"
convert "$files/tiles.png" -type TrueColor "$files/tiles.tga"

cat >"$files/every-kind.json" <<'JSON'
{
  "version": 4.5,
  "items": [
    {"kind": "picture", "name": "Sunset", "file": "sunset.bmp"},
    {"kind": "picture", "name": "Tiles", "file": "tiles.png"},
    {"kind": "picture", "name": "Rings", "file": "rings.jpg"},
    {"kind": "picture", "name": "SunsetPcx", "file": "sunset.pcx"},
    {"kind": "picture", "name": "TilesTga", "file": "tiles.tga"},
    {"kind": "text", "name": "Title", "text": "stress\r\nrun", "font": {"face": "Arial", "height": -40},
     "textColour": "#ffe8a0", "opaqueText": false, "textAlign": "centre"},
    {"kind": "media", "name": "Beep", "file": "tone440.wav"},
    {"kind": "media", "name": "Tone", "file": "tone48m.mp3"},
    {"kind": "media", "name": "Tune", "file": "tune.mid"},
    {"kind": "media", "name": "Clip", "file": "red320.avi"},
    {"kind": "note", "text": "every kind, for ever"},
    {"kind": "link", "url": "http://www.example.com/", "linkKey": "f12"},
    {"kind": "play", "media": "Tune", "repeat": true},
    {"kind": "loop", "forever": true, "items": [
      {"kind": "fill", "colour": "#102040"},
      {"kind": "play", "media": "Beep"},
      {"kind": "show", "picture": "Sunset", "startX": "centre", "startY": "centre", "effect": "WipeDown",
       "effectSpeed": 1000, "saveBackground": true},
      {"kind": "delay", "duration": 300},
      {"kind": "hide", "picture": "Sunset"},
      {"kind": "show", "picture": "Tiles", "startX": "left", "startY": "top", "effect": "random"},
      {"kind": "play", "media": "Tone"},
      {"kind": "move", "picture": "Rings", "startX": 0, "startY": 100, "endX": 300, "endY": 100, "stepX": 10},
      {"kind": "show", "picture": "Title", "startX": "centre", "startY": 40, "lineByLine": true,
       "lineDelay": 1900},
      {"kind": "play", "media": "Clip", "videoX": 40, "videoY": 40},
      {"kind": "delay", "duration": 300},
      {"kind": "stop", "media": "Clip"},
      {"kind": "show", "picture": "SunsetPcx", "startX": "random-inside", "startY": "random-inside",
       "effect": "FadeFromBlack", "effectSpeed": 1000},
      {"kind": "show", "picture": "TilesTga", "startX": "right", "startY": "bottom", "effect": "SpiralClockwise",
       "effectSpeed": 1000},
      {"kind": "line", "startX": "left", "startY": "bottom", "endX": "right", "endY": "top",
       "colour": "#ffd95a", "penWidth": 3},
      {"kind": "stop", "media": "Tone"},
      {"kind": "link", "clearLink": true},
      {"kind": "link", "url": "http://www.example.org/", "linkKey": "enter"},
      {"kind": "delay", "duration": 200, "randomDuration": true}
    ]}
  ]
}
JSON

# Every effect, one after another.
convert -size 640x360 gradient:'#1b2a6b'-'#ff8a3d' -type TrueColor "BMP3:$files/effect-a.bmp"
convert -size 640x360 radial-gradient:'#f4f1de'-'#3d405b' -quality 85 "$files/effect-b.jpg"
{
  echo '{"version": 4.5, "items": ['
  echo '  {"kind": "picture", "name": "A", "file": "effect-a.bmp"},'
  echo '  {"kind": "picture", "name": "B", "file": "effect-b.jpg"},'
  echo '  {"kind": "text", "name": "T", "text": "soak", "font": {"face": "Arial", "height": -96}, "textColour": "#ffffff", "opaqueText": false},'
  echo '  {"kind": "loop", "forever": true, "items": ['
  for effect in $(seq 4 87); do
    picture=A; (( effect % 2 )) && picture=B
    echo "    {\"kind\": \"show\", \"picture\": \"$picture\", \"startX\": \"centre\", \"startY\": \"centre\", \"effect\": $effect, \"effectSpeed\": 1100},"
    (( effect % 10 == 0 )) && echo '    {"kind": "show", "picture": "T", "startX": "random-inside", "startY": "random-inside"},'
  done
  echo '    {"kind": "fill", "colour": "#000000", "randomColour": true}'
  echo '  ]}'
  echo ']}'
} >"$files/every-effect.json"

for show in every-kind every-effect; do
  "$showpack" build "$files/$show.json" -o "$out/$show.scr" --runtime "$runtime" >/dev/null
done
echo "make-shows: $out/every-kind.scr $out/every-effect.scr"
