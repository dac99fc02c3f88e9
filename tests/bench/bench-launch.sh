#!/usr/bin/env bash
# Launch -> first pixels of the real runtime (/s) under Wine in its own Xvfb at 1920x1080: the time
# from starting the process until the X display shows the show's first picture (polled on the
# display, not read from a log), for shows of 1 and 50 fitted pictures of 12 MP (4000x3000, JPEG
# q90) and of 2 MP (1632x1224), and the 50 x 12 MP show with the saver on 4 processors only.
# Warm prefix: one unmeasured run first; then the median and best of BENCH_LAUNCH_RUNS (5) runs,
# and the median of the saver process's peak resident memory when its first pixels came.
# Pictures and shows are made once into build/bench/launch.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${BENCH_LAUNCH_IN_XVFB:-}" ]; then
  BENCH_LAUNCH_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24 -br" bash "$0" "$@"
fi
runs=${BENCH_LAUNCH_RUNS:-5}
work=$root/build/bench/launch
mkdir -p "$work"
showpack=$root/dist/showpack
[ -x "$showpack" ] || showpack=$root/build/native/showpack
runtime=$root/build/win32/showsaver.scr
[ -x "$showpack" ] && [ -f "$runtime" ] || { echo "bench-launch: build first (make build)"; exit 1; }
probe=$work/first_pixels
if [ ! -x "$probe" ] || [ "$root/tests/bench/first_pixels_x11.c" -nt "$probe" ]; then
  cc -O2 -std=c11 -o "$probe" "$root/tests/bench/first_pixels_x11.c" -lX11
fi

# A photo-like picture: a plasma with grain, which JPEG keeps at about the size of a camera's file.
picture() {  # picture NAME WIDTH HEIGHT
  local file=$work/$1.jpg
  [ -f "$file" ] || convert -size $(($2 / 4))x$(($3 / 4)) plasma:fractal -seed 7 -resize "$2x$3!" \
    -attenuate 0.4 +noise Gaussian -quality 90 -interlace none "$file"
}
picture p12 4000 3000
picture p2 1632 1224

show() {  # show PICTURE COUNT -> builds $work/PICTURE-COUNT.scr once
  local scr=$work/$1-$2.scr json=$work/$1-$2.json
  if [ -f "$scr" ] && [ "$scr" -nt "$runtime" ]; then return; fi
  {
    echo '{"version": 4.5, "items": ['
    for i in $(seq 1 "$2"); do
      echo "{\"kind\": \"picture\", \"name\": \"p$i\", \"file\": \"$1.jpg\", \"fitToScreen\": true, \"keepAspect\": true},"
    done
    echo '{"kind": "show", "picture": "p1", "startX": "centre", "startY": "centre", "effect": 0},'
    echo '{"kind": "delay", "duration": 600000}'
    echo ']}'
  } > "$json"
  "$showpack" build "$json" -o "$scr" --runtime "$runtime" >/dev/null
}
for p in p12 p2; do show $p 1; show $p 50; done

export WINEPREFIX=${SHOWSAVER_WINEPREFIX:-$HOME/.cache/showsaver/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$root/scripts/wine-run.sh" --version >/dev/null 2>&1 || true   # makes the prefix once
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

# One launch: prints the milliseconds and the peak memory in MB, or nothing when no pixels came.
launch() {  # launch SCR [taskset cpus]
  local cmd=(/usr/lib/wine/wine "$1" /s)
  [ -n "${2:-}" ] && cmd=(taskset -c "$2" "${cmd[@]}")
  sleep 0.5   # the previous saver's window is gone from the display
  "$probe" 30000 928 508 64 64 "${cmd[@]}" 2>/dev/null || true
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "-"}'; }
best() { sort -n | head -1; }

declare -A result
measure() {  # measure KEY SCR [cpus]
  launch "$2" "${3:-}" >/dev/null   # warm-up
  local runsOut=()
  for _ in $(seq 1 "$runs"); do runsOut+=("$(launch "$2" "${3:-}")"); done
  local good; good=$(printf '%s\n' "${runsOut[@]}" | grep -E '^[0-9]+ -?[0-9]+$' || true)
  local times; times=$(echo "$good" | cut -d' ' -f1)
  local peaks; peaks=$(echo "$good" | cut -d' ' -f2)
  result[$1]="$(echo "$times" | median) $(echo "$times" | best) $(echo "$good" | grep -c . || true) $(echo "$peaks" | median)"
}
measure p12-1 "$work/p12-1.scr"
measure p12-50 "$work/p12-50.scr"
measure p2-1 "$work/p2-1.scr"
measure p2-50 "$work/p2-50.scr"
measure p12-50-cpu4 "$work/p12-50.scr" 0-3
measure p12-1-cpu4 "$work/p12-1.scr" 0-3

printf 'launch -> first pixels, 1920x1080, median (best) of %s runs, ms; peak memory of the saver then\n' "$runs"
row() {  # row LABEL KEY REFKEY
  read -r med bst n peak <<<"${result[$2]}"
  read -r rmed _ _ _ <<<"${result[$3]}"
  local ratio=-
  [[ $med =~ ^[0-9]+$ && $rmed =~ ^[0-9]+$ && $rmed -gt 0 ]] && ratio=$(awk "BEGIN {printf \"%.2f\", $med / $rmed}")
  printf '  %-30s %6s (%s)  %5sx the 1-picture show   %5s MB   [%s runs with pixels]\n' "$1" "$med" "$bst" "$ratio" "$peak" "$n"
}
row "1 x 12 MP" p12-1 p12-1
row "50 x 12 MP" p12-50 p12-1
row "1 x 2 MP" p2-1 p2-1
row "50 x 2 MP" p2-50 p2-1
row "1 x 12 MP, taskset -c 0-3" p12-1-cpu4 p12-1-cpu4
row "50 x 12 MP, taskset -c 0-3" p12-50-cpu4 p12-1-cpu4
