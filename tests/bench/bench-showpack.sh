#!/usr/bin/env bash
# bench-showpack.sh: showpack build and dump of a show of about 200 MB (noise photos and a long
# recording, made once and kept in build/bench-showpack/) against cp of the same bytes — cp then
# sync for build, which syncs its output — as medians of RUNS runs (default 7), and the peak memory
# of each. cp copies inside the kernel (copy_file_range); dd with 64 KiB blocks is shown beside it
# as the copy that passes every byte through a program, as build and dump must (they scramble).
# Prints figures and ratios; it passes or fails nothing.
#   SHOWPACK=PATH  the tool (default build/native/tools/showpack/showpack)
#   RUNTIME=PATH   the runtime (default build/win32/showsaver.scr, else a stand-in of its size)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${SHOWPACK:-$root/build/native/tools/showpack/showpack}
runs=${RUNS:-7}
data=$root/build/bench-showpack
[ -x "$tool" ] || { echo "bench-showpack: no showpack at $tool (make build first)"; exit 1; }
for t in convert sox /usr/bin/time; do
  command -v "$t" >/dev/null || { echo "bench-showpack: $t is missing (scripts/setup.sh installs it)"; exit 1; }
done

mkdir -p "$data"
runtime=${RUNTIME:-$root/build/win32/showsaver.scr}
if [ ! -f "$runtime" ]; then
  runtime=$data/runtime-stand-in.scr
  [ -f "$runtime" ] || head -c 520192 /dev/zero > "$runtime"
fi

# The show: 20 noise photos of 3000 x 2000 (about 4.5 MB each as JPEG) and 13 minutes of noise as a
# 16-bit stereo WAV (about 140 MB).
if [ ! -f "$data/.done" ]; then
  echo "making the show in $data (once) ..."
  for i in $(seq -w 1 20); do
    convert -size 3000x2000 xc:gray +noise Random -quality 92 "$data/photo-$i.jpg"
  done
  sox -n -r 44100 -c 2 -b 16 "$data/recording.wav" synth 800 whitenoise vol 0.5
  {
    echo '{"items": ['
    for i in $(seq -w 1 20); do
      echo "  {\"kind\": \"picture\", \"name\": \"p$i\", \"file\": \"photo-$i.jpg\"},"
      echo "  {\"kind\": \"show\", \"picture\": \"p$i\", \"effect\": \"FadeFromBlack\"},"
    done
    echo '  {"kind": "media", "name": "rec", "file": "recording.wav"},'
    echo '  {"kind": "play", "media": "rec"}'
    echo ']}'
  } > "$data/show.json"
  touch "$data/.done"
fi
work=$(mktemp -d "$data/run-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$tool" build "$data/show.json" -o "$work/show.scr" --runtime "$runtime" >/dev/null
same=$work/same-bytes  # as many bytes as the .scr: what cp copies
cp "$work/show.scr" "$same"
sync

# once LABEL COMMAND...: one run; appends its wall time in seconds (to the nanosecond clock, as
# /usr/bin/time gives only hundredths) and its peak memory in kB to $work/LABEL
once() {
  local label=$1 t0 t1
  shift
  rm -rf "$work/out" "$work/dumped"
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/t" "$@" >/dev/null
  t1=$(date +%s%N)
  echo "$(echo "($t1 - $t0) / 1000000000" | bc -l) $(cat "$work/t")" >> "$work/$label"
}
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# The runs interleave, so that the machine's load falls on all of them alike.
for _ in $(seq "$runs"); do
  once cp cp "$same" "$work/out"
  once dd dd if="$same" of="$work/out" bs=64K status=none
  once cpsync sh -c "cp '$same' '$work/out' && sync '$work/out'"
  once build "$tool" build "$data/show.json" -o "$work/out" --runtime "$runtime"
  once dump "$tool" dump "$work/show.scr" -o "$work/dumped"
done
secs() { cut -d' ' -f1 < "$work/$1" | median; }
peak() { cut -d' ' -f2 < "$work/$1" | sort -n | tail -1; }
mb=$(( $(stat -c %s "$work/show.scr") / 1048576 ))
cp_s=$(secs cp) dd_s=$(secs dd) cpsync_s=$(secs cpsync) build_s=$(secs build) dump_s=$(secs dump)
echo "show of $mb MB; medians of $runs runs"
printf '  %-26s %7.3f s   peak %6d kB\n' "cp" "$cp_s" "$(peak cp)"
printf '  %-26s %7.3f s   peak %6d kB\n' "dd bs=64K" "$dd_s" "$(peak dd)"
printf '  %-26s %7.3f s   peak %6d kB\n' "cp + sync" "$cpsync_s" "$(peak cpsync)"
printf '  %-26s %7.3f s   peak %6d kB   %5.2fx cp + sync (goal <= 1.5x)\n' "showpack build" "$build_s" \
  "$(peak build)" "$(echo "$build_s / $cpsync_s" | bc -l)"
printf '  %-26s %7.3f s   peak %6d kB   %5.2fx cp        (goal <= 1.2x)\n' "showpack dump" "$dump_s" \
  "$(peak dump)" "$(echo "$dump_s / $cp_s" | bc -l)"
printf '  %-26s %5.2fx dd (the floor for a copy through a program)\n' "showpack dump" "$(echo "$dump_s / $dd_s" | bc -l)"
most=$(printf '%s\n' "$(peak build)" "$(peak dump)" | sort -n | tail -1)
printf '  peak memory of build and dump: %d MB for a %d MB show (goal <= 64 MB)\n' $((most / 1024)) "$mb"
