#!/usr/bin/env bash
# bench-showpack.sh: showpack build, validate and dump of a show of photos against copies of the
# same bytes, as medians of RUNS runs (default 5), with the peak memory of each. The show: COUNT
# (default 50) distinct JPEGs of SIZE (default 4000x3000, 12 MP, about 5 MB each at quality 92),
# made once and kept in build/bench-showpack-COUNTxSIZE[-exif]/. References from the same run:
#   build     against cp + sync of the .scr's bytes (build syncs its output)
#   validate  against build
#   dump      against cat of the embedded files into one file (dump passes every byte through the
#             unscrambler, as cat passes them through a program); cp (a copy inside the kernel,
#             copy_file_range) is shown beside it
# EXIF=1 gives every photo what a camera writes (a date, a GPS position), so that build strips it:
# every picture is then made ready at pack time. Prints figures and ratios; passes or fails nothing.
#   SHOWPACK=PATH  the tool (default build/native/tools/showpack/showpack)
#   RUNTIME=PATH   the runtime (default build/win32/showsaver.scr, else a stand-in of its size)
#   MAXSIZE=WxH    the description's "maxSize": pictures larger are scaled at pack time
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${SHOWPACK:-$root/build/native/tools/showpack/showpack}
runs=${RUNS:-5}
count=${COUNT:-50}
size=${SIZE:-4000x3000}
exif=${EXIF:-0}
suffix=""; [ "$exif" = 1 ] && suffix=-exif
data=$root/build/bench-showpack-${count}x$size$suffix
[ -x "$tool" ] || { echo "bench-showpack: no showpack at $tool (make build first)"; exit 1; }
for t in convert exiftool /usr/bin/time; do
  command -v "$t" >/dev/null || { echo "bench-showpack: $t is missing (scripts/setup.sh installs it)"; exit 1; }
done

mkdir -p "$data"
runtime=${RUNTIME:-$root/build/win32/showsaver.scr}
if [ ! -f "$runtime" ]; then
  runtime=$data/runtime-stand-in.scr
  [ -f "$runtime" ] || head -c 520192 /dev/zero > "$runtime"
fi

# Noise over a plasma compresses as a photo does. One such picture is drawn, and each photo is it
# rolled by its own offset, so that no two files are alike and making a thousand stays quick.
if [ ! -f "$data/.done" ]; then
  echo "making $count photos of $size in $data (once) ..."
  convert -seed 1 -size "$size" plasma:fractal -attenuate 0.2 +noise Gaussian "$data/base.ppm"
  seq 1 "$count" | xargs -P "$(( $(nproc) / 2 + 1 ))" -I{} sh -c '
    convert "$1/base.ppm" -roll "+$(( $2 * 37 ))+$(( $2 * 13 ))" -quality 92 "$(printf "%s/photo-%04d.jpg" "$1" "$2")"
  ' _ "$data" {}
  rm "$data/base.ppm"
  if [ "$exif" = 1 ]; then  # what a camera writes: a date taken and a GPS position
    exiftool -q -overwrite_original -DateTimeOriginal="2026:07:02 09:15:00" -GPSLatitude=43.29 -GPSLatitudeRef=N \
      -GPSLongitude=5.37 -GPSLongitudeRef=E "$data"/photo-*.jpg
  fi
  touch "$data/.done"
fi
{
  echo '{'
  if [ -n "${MAXSIZE:-}" ]; then echo "  \"pictures\": {\"maxSize\": \"$MAXSIZE\"},"; fi
  echo '  "items": ['
  for f in "$data"/photo-*.jpg; do
    n=$(basename "$f" .jpg)
    echo "  {\"kind\": \"picture\", \"name\": \"$n\", \"file\": \"$(basename "$f")\"},"
    echo "  {\"kind\": \"show\", \"picture\": \"$n\", \"effect\": \"FadeFromBlack\"},"
  done
  echo '  {"kind": "delay", "duration": 1000}'
  echo ']}'
} > "$data/show.json"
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
  once cat sh -c "cat '$data'/photo-*.jpg > '$work/out'"
  once cpsync sh -c "cp '$same' '$work/out' && sync '$work/out'"
  once build "$tool" build "$data/show.json" -o "$work/out" --runtime "$runtime"
  once validate "$tool" validate "$data/show.json"
  once dump "$tool" dump "$work/show.scr" -o "$work/dumped"
done
secs() { cut -d' ' -f1 < "$work/$1" | median; }
peak() { cut -d' ' -f2 < "$work/$1" | sort -n | tail -1; }
ratio() { echo "$1 / $2" | bc -l; }
mb=$(( $(stat -c %s "$work/show.scr") / 1048576 ))
cp_s=$(secs cp) cat_s=$(secs cat) cpsync_s=$(secs cpsync) build_s=$(secs build) validate_s=$(secs validate)
dump_s=$(secs dump)
what="$count photos of $size"
[ "$exif" = 1 ] && what="$what with EXIF (every one stripped at pack time)"
[ -n "${MAXSIZE:-}" ] && what="$what, maxSize $MAXSIZE"
echo "show of $what: $mb MB; $(nproc) processors; medians of $runs runs"
printf '  %-18s %7.3f s   peak %7d kB\n' "cp" "$cp_s" "$(peak cp)"
printf '  %-18s %7.3f s   peak %7d kB\n' "cat into one file" "$cat_s" "$(peak cat)"
printf '  %-18s %7.3f s   peak %7d kB\n' "cp + sync" "$cpsync_s" "$(peak cpsync)"
printf '  %-18s %7.3f s   peak %7d kB   %5.2fx cp + sync (goal <= 1.5x)\n' "showpack build" "$build_s" \
  "$(peak build)" "$(ratio "$build_s" "$cpsync_s")"
printf '  %-18s %7.3f s   peak %7d kB   %5.2fx build     (goal <= 1.2x)\n' "showpack validate" "$validate_s" \
  "$(peak validate)" "$(ratio "$validate_s" "$build_s")"
printf '  %-18s %7.3f s   peak %7d kB   %5.2fx cat       (goal <= 1.2x), %5.2fx cp\n' "showpack dump" "$dump_s" \
  "$(peak dump)" "$(ratio "$dump_s" "$cat_s")" "$(ratio "$dump_s" "$cp_s")"
printf '  per photo: build %.1f ms, validate %.1f ms\n' "$(echo "$build_s * 1000 / $count" | bc -l)" \
  "$(echo "$validate_s * 1000 / $count" | bc -l)"
