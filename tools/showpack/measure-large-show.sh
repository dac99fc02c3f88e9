#!/usr/bin/env bash
# measure-large-show.sh SHOWPACK RUNTIME [MB]: builds a show of MB megabytes of generated media
# (default 200) and compares the build's time and peak memory with cp of the same bytes. A measured
# run, not a test: it prints figures.
set -euo pipefail
tool=${1:?usage: measure-large-show.sh SHOWPACK RUNTIME [MB]}
runtime=${2:?usage: measure-large-show.sh SHOWPACK RUNTIME [MB]}
mb=${3:-200}
work=$(mktemp -d /tmp/showpack-large-XXXXXX)
trap 'rm -rf "$work"' EXIT
per=$((mb / 4))
# four media files: a WAV, an AVI and an MP3 by their heads, and a MIDI; the rest is noise
for entry in "a.wav RIFF____WAVE" "b.avi RIFF____AVI_" "c.mp3 ID3" "d.mid MThd"; do
  set -- $entry
  { printf '%s' "$2" | tr '_' ' ' | sed 's/RIFF    /RIFF\x00\x00\x00\x00/'; head -c $((per * 1048576)) /dev/urandom; } > "$work/$1"
done
cat > "$work/show.json" <<JSON
{"items": [
  {"kind": "media", "name": "A", "file": "a.wav", "type": "wav"},
  {"kind": "media", "name": "B", "file": "b.avi", "type": "avi"},
  {"kind": "media", "name": "C", "file": "c.mp3"},
  {"kind": "media", "name": "D", "file": "d.mid"},
  {"kind": "play", "media": "A"}, {"kind": "play", "media": "B"},
  {"kind": "play", "media": "C"}, {"kind": "play", "media": "D"}
]}
JSON
cat "$runtime" "$work"/a.wav "$work"/b.avi "$work"/c.mp3 "$work"/d.mid > "$work/same-bytes"
sync
measure() {  # label command...: best wall time of 3 runs, and peak RSS
  local label=$1 best="" rss=""
  shift
  for _ in 1 2 3; do
    rm -f "$work/out"
    local t0=$(date +%s.%N)
    /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null
    local t=$(echo "$(date +%s.%N) - $t0" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
    rss=$(cat "$work/rss")
  done
  printf "%-22s %6.3f s   peak memory %6d MB\n" "$label" "$best" $((rss / 1024))
}
shift $#
echo "show of $(du -m "$work/same-bytes" | cut -f1) MB (runtime + media):"
measure "cp of the same bytes" cp "$work/same-bytes" "$work/out"
measure "cp, then sync" sh -c "cp '$work/same-bytes' '$work/out' && sync '$work/out'"
measure "showpack build" "$tool" build "$work/show.json" -o "$work/out" --runtime "$runtime"
cp "$work/out" "$work/built.scr"
cmp -s "$work/built.scr" "$work/same-bytes" && echo "(the build's bytes equal the plain copy's: no media in the payload?)"
measure "showpack validate" "$tool" validate "$work/show.json"
measure "showpack dump" "$tool" dump "$work/built.scr" -o "$work/dumped"
