#!/usr/bin/env bash
# showpack_exe_prepare.sh SHOWPACK_EXE NATIVE_SHOWPACK RUNTIME WORKDIR: showpack.exe under Wine makes
# pictures ready as the native tool does: a sideways JPEG with a GPS position comes out upright
# and without its metadata, a large one scaled into maxSize, a PNG loses its text chunks.
set -euo pipefail
usage="usage: showpack_exe_prepare.sh SHOWPACK_EXE NATIVE_SHOWPACK RUNTIME WORKDIR"
exe=${1:?$usage}; native=${2:?$usage}; runtime=${3:?$usage}; work=${4:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/in" && cd "$work"
convert -size 320x240 gradient:red-blue -quality 92 in/side.jpg
exiftool -q -overwrite_original -Orientation=6 -n -GPSLatitude=48.85 -GPSLatitudeRef=N -Comment=private in/side.jpg
convert -size 1000x500 plasma:fractal -quality 92 in/wide.jpg
convert -size 64x64 xc:green in/flat.png
exiftool -q -overwrite_original -Author=someone in/flat.png
cat > show.json <<'JSON'
{"pictures": {"maxSize": "400x400"}, "items": [
  {"kind": "picture", "name": "Side", "file": "in/side.jpg"},
  {"kind": "picture", "name": "Wide", "file": "in/wide.jpg"},
  {"kind": "picture", "name": "Flat", "file": "in/flat.png"}]}
JSON
cp "$runtime" showsaver.scr
WINEDEBUG=-all "$here/../../scripts/wine-run.sh" "$exe" build show.json -o show.scr --runtime showsaver.scr > out.txt
cat out.txt
"$native" dump show.scr -o dumped > /dev/null
failed=0
check() {  # check FILE SIZE
  local got; got=$(identify -format %wx%h "dumped/$1")
  local meta; meta=$(exiftool -s -s -s -GPSLatitude -Comment -Author -Orientation "dumped/$1")
  if [ "$got" = "$2" ] && [ -z "$meta" ]; then echo "$1: $got, no metadata: ok"
  else echo "$1: $got (want $2), metadata [$meta]: WRONG"; failed=1; fi
}
check side.jpg 240x320
check wide.jpg 400x200
check flat.png 64x64
grep -q "1 turned upright" out.txt && grep -q "1 scaled down" out.txt || { echo "summary: WRONG"; failed=1; }
exit $failed
