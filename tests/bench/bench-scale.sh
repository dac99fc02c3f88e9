#!/usr/bin/env bash
# Shows of any size: for N photos of 3840x2160 (JPEG q92, about 2.9 MB, each with a comment so that
# showpack's preparation strips it, every file distinct), `showpack build` of a show of them all (its
# time and peak memory, and the .scr's size), then the saver under Wine in its own Xvfb at 1920x1080: launch
# -> first pixels and the saver's peak memory then (median of BENCH_SCALE_RUNS, default 3, after one
# unmeasured run), and its peak while it plays on for BENCH_SCALE_PLAY_MS (default 10000) through
# pictures shown every half second. First pixels are also measured on 4 processors
# (taskset -c 0-3). The ratios compare with the N = 10 show. Last, `showpack render` of the
# description (its pictures made ready as build does) for 2 s of show into a GIF: time and peak memory.
#   BENCH_SCALE_COUNTS="10 100 1000"   the sizes (3000 is a 8.7 GB show: add it by hand)
# Photos are made once into build/bench/scale/photos (one base picture, cheap copies); the shows
# are rebuilt when the runtime or showpack is newer than them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${BENCH_SCALE_IN_XVFB:-}" ]; then
  BENCH_SCALE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24 -br" bash "$0" "$@"
fi
counts=${BENCH_SCALE_COUNTS:-10 100 1000}
runs=${BENCH_SCALE_RUNS:-3}
playMs=${BENCH_SCALE_PLAY_MS:-10000}
work=$root/build/bench/scale
photos=$work/photos
mkdir -p "$photos"
showpack=$root/build/native/tools/showpack/showpack
runtime=${RUNTIME:-$root/build/win32/showsaver.scr}  # RUNTIME=PATH measures another runtime
[ -x "$showpack" ] && [ -f "$runtime" ] || { echo "bench-scale: build first (make build)"; exit 1; }
for t in convert /usr/bin/time cc taskset; do
  command -v "$t" >/dev/null || { echo "bench-scale: $t is missing (scripts/setup.sh installs it)"; exit 1; }
done
tool() {  # tool NAME: compiles tests/bench/NAME*.c once into $work/NAME
  local src; src=$(ls "$root"/tests/bench/"$1"*.c)
  if [ ! -x "$work/$1" ] || [ "$src" -nt "$work/$1" ]; then cc -O2 -std=c11 -o "$work/$1" "$src" ${2:-}; fi
}
tool first_pixels -lX11
tool photo_variants

most=0
for n in $counts; do (( n > most )) && most=$n; done
if [ ! -f "$photos/base.jpg" ]; then
  convert -size 960x540 plasma:fractal -seed 11 -resize '3840x2160!' -attenuate 0.23 +noise Gaussian \
    -quality 92 -interlace none "$photos/base.jpg"
fi
made=$(cat "$photos/.count" 2>/dev/null || echo 0)
if (( made < most )); then
  echo "making $most photos in $photos (once) ..."
  "$work/photo_variants" "$photos/base.jpg" "$photos" "$most"
  echo "$most" > "$photos/.count"
fi

export WINEPREFIX=${SHOWSAVER_WINEPREFIX:-$HOME/.cache/showsaver/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$root/scripts/wine-run.sh" --version >/dev/null 2>&1 || true   # makes the prefix once
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "-"}'; }
mb() { awk "BEGIN {printf \"%.0f\", $1 / 1048576}"; }

# One launch: "ms peakMB playPeakMB", or nothing when no pixels came.
launch() {  # launch SCR [cpus]
  local cmd=(/usr/lib/wine/wine "$1" /s)
  [ -n "${2:-}" ] && cmd=(taskset -c "$2" "${cmd[@]}")
  sleep 0.5   # the previous saver's window is gone from the display
  FIRST_PIXELS_PLAY_MS=${3:-0} "$work/first_pixels" 120000 928 508 64 64 "${cmd[@]}" 2>/dev/null || true
}
measure() {  # measure SCR [cpus] [playMs] -> "medianMs medianPeak medianPlayPeak goodRuns"
  launch "$1" "${2:-}" >/dev/null   # warm-up: the prefix and the page cache
  local out=() line
  for _ in $(seq 1 "$runs"); do
    line=$(launch "$1" "${2:-}" "${3:-0}")
    [[ $line =~ ^[0-9]+\ -?[0-9]+ ]] && out+=("$line")
  done
  if (( ${#out[@]} == 0 )); then echo "- - - 0"; return; fi
  printf '%s\n' "${out[@]}" | awk '{print $1}' | median | tr '\n' ' '
  printf '%s\n' "${out[@]}" | awk '{print $2}' | median | tr '\n' ' '
  printf '%s\n' "${out[@]}" | awk '{print ($3 == "" ? "-" : $3)}' | median | tr '\n' ' '
  echo "${#out[@]}"
}

printf 'N photos of 3840x2160 (q92, distinct, prepared at build); saver at 1920x1080 under Wine; medians of %s runs\n' "$runs"
printf '  %6s %9s %9s %10s %12s %16s %14s %12s %14s %9s %10s\n' N ".scr MB" "build s" "build MB" "first px ms" "x the N=10 show" "saver MB then" "playing MB" "0-3: first px" "render s" "render MB"
ref=""; ref4=""
for n in $counts; do
  dir=$work/photos-$n
  if [ ! -d "$dir" ] || [ "$(ls "$dir" | wc -l)" != "$n" ]; then
    rm -rf "$dir"; mkdir -p "$dir"
    for i in $(seq 1 "$n"); do ln "$photos/$(printf 'photo-%05d.jpg' "$i")" "$dir/"; done
  fi
  scr=$work/show-$n.scr
  # the show: every photo fitted and shown at once, each for half a second, in a loop
  json=$work/show-$n.json
  {
    echo '{"version": 4.5, "items": ['
    for i in $(seq 1 "$n"); do
      echo "{\"kind\": \"picture\", \"name\": \"p$i\", \"file\": \"photos-$n/$(printf 'photo-%05d.jpg' "$i")\", \"fitToScreen\": true, \"keepAspect\": true},"
    done
    echo '{"kind": "loop", "forever": true, "items": ['
    for i in $(seq 1 "$n"); do
      echo "{\"kind\": \"show\", \"picture\": \"p$i\", \"startX\": \"centre\", \"startY\": \"centre\", \"effect\": 0},"
      [ "$i" = "$n" ] && echo '{"kind": "delay", "duration": 500}' || echo '{"kind": "delay", "duration": 500},'
    done
    echo ']}]}'
  } > "$json"
  rm -f "$scr"
  sync
  /usr/bin/time -f "%e %M" -o "$work/build-time" "$showpack" build "$json" -o "$scr" --runtime "$runtime" >/dev/null
  read -r buildS buildKb < "$work/build-time"
  read -r ms peak play good <<<"$(measure "$scr" "" "$playMs")"
  read -r ms4 _ _ _ <<<"$(measure "$scr" 0-3)"
  [ -z "$ref" ] && ref=$ms && ref4=$ms4
  ratio=-; [[ $ms =~ ^[0-9]+$ && $ref =~ ^[0-9]+$ ]] && ratio=$(awk "BEGIN {printf \"%.2f\", $ms / $ref}")
  ratio4=-; [[ $ms4 =~ ^[0-9]+$ && $ref4 =~ ^[0-9]+$ ]] && ratio4=$(awk "BEGIN {printf \"%.2f\", $ms4 / $ref4}")
  /usr/bin/time -f "%e %M" -o "$work/render-time" "$showpack" render "$json" -o "$work/render.gif" --to 2 >/dev/null 2>&1
  read -r renderS renderKb < "$work/render-time"
  rm -f "$work/render.gif"
  printf '  %6s %9s %9s %10s %12s %16s %14s %12s %9s (%sx) %9s %10s   [%s runs with pixels]\n' "$n" "$(mb "$(stat -c %s "$scr")")" \
    "$buildS" "$((buildKb / 1024))" "$ms" "${ratio}x" "$peak" "$play" "$ms4" "$ratio4" "$renderS" "$((renderKb / 1024))" "$good"
  rm -f "$scr"   # a 1000-photo show is 2.9 GB
done
echo "  goals: saver memory <= 400 MB at first pixels and while playing; first pixels at N = 1000 <= 2x the N = 10 show;"
echo "         build and render in <= 64 MB plus one picture per worker"
