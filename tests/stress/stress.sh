#!/usr/bin/env bash
# make stress: starts the saver (/s) with a show of every kind STRESS_RUNS times (default 200) under
# Wine in Xvfb, and at a random moment of the first 3 s after its window is mapped sends input (two
# mouse moves, a key or a click). Counts clean ends, hangs (alive 5 s after the input), crashes and
# leftover temporary files, and prints the stop latency the runtime logs (SHOWSAVER_TEST_LOG lines
# "close: N ms" = input to the saver window's end, "exit: N ms" = input to just before the process
# ends), beside the input-to-process-end time seen from outside. This prints figures; it is no test.
set -euo pipefail
runs=${STRESS_RUNS:-200}
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --inside ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside
fi
source "$here/saver-run.sh"
work=$(mktemp -d /tmp/showsaver-stress.XXXXXX)
"$here/make-shows.sh" "$work" >/dev/null
wine_setup "$work"
scr=$work/every-kind.scr
log=$work/events.log

clean=0 hangs=0 crashes=0 unmapped=0 leftovers=0 leftover_files=0
close_ms=() exit_ms=() outside_ms=() stuck=()
kinds=(move key click)
for i in $(seq 1 "$runs"); do
  before=$(temp_listing)
  saver_start "$scr" "$log"
  if ! saver_wait_mapped "$scr" 15; then
    unmapped=$((unmapped + 1))
    saver_kill
    continue
  fi
  sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", r % 3000 / 1000 }')"
  kind=${kinds[RANDOM % 3]}
  t0=$(date +%s%N)
  case $kind in
    move) xdotool mousemove $((RANDOM % 1024)) $((RANDOM % 768)); sleep 0.05
          xdotool mousemove $((RANDOM % 1024)) $((RANDOM % 768)) ;;
    key) xdotool key --clearmodifiers space ;;
    click) xdotool click 1 ;;
  esac
  ended=""
  while (( ($(date +%s%N) - t0) / 1000000 < 5000 )); do
    if ! saver_alive; then ended=$(( ($(date +%s%N) - t0) / 1000000 )); break; fi
    sleep 0.01
  done
  if [ -z "$ended" ] && grep -q '^wine: Unhandled' "$log.out"; then
    crashes=$((crashes + 1))  # alive only because Wine's crash dialog holds it
    cp "$log.out" "$work/crash-$i.out"
    saver_kill
  elif [ -z "$ended" ]; then
    hangs=$((hangs + 1))
    cp "$log" "$work/hang-$i.log" 2>/dev/null || true
    saver_kill
  else
    rc=0
    wait "$saver_pid" || rc=$?
    if [ "$rc" -ne 0 ] || grep -q '^wine: Unhandled' "$log.out"; then
      crashes=$((crashes + 1))
      cp "$log.out" "$work/crash-$i.out"
    else
      clean=$((clean + 1))
      outside_ms+=("$ended")
    fi
  fi
  [ -f "$log" ] && {
    c=$(sed -n 's/^close: \([0-9]*\) ms.*/\1/p' "$log" | head -1); [ -n "$c" ] && close_ms+=("$c")
    e=$(sed -n 's/^exit: \([0-9]*\) ms.*/\1/p' "$log" | head -1); [ -n "$e" ] && exit_ms+=("$e")
    s=$(sed -n 's/^stop: show thread still running after \([0-9]*\) ms.*/\1/p' "$log" | head -1)
    [ -n "$s" ] && stuck+=("$s")
  }
  sleep 0.3  # the file system settles after the process is gone
  new=$(comm -13 <(echo "$before") <(temp_listing) | grep -c . || true)
  if [ "$new" -gt 0 ]; then
    leftovers=$((leftovers + 1)); leftover_files=$((leftover_files + new))
    comm -13 <(echo "$before") <(temp_listing) >>"$work/leftovers.txt"
    comm -13 <(echo "$before") <(temp_listing) | tr '\n' '\0' | xargs -0 rm -f
  fi
  (( i % 20 == 0 )) && echo "stress: $i/$runs runs: $clean clean, $hangs hangs, $crashes crashes" >&2
done

# min / median / p95 / max of the arguments, or "not logged".
figures() {
  [ $# -eq 0 ] && { echo "not logged"; return; }
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
    p95 = v[int((NR - 1) * 0.95) + 1]
    printf "min %d / median %d / p95 %d / max %d ms over %d runs\n", v[1], v[int((NR + 1) / 2)], p95, v[NR], NR }'
}
echo "stress: $runs runs of $(basename "$scr") (input 0-3 s after the window is mapped; move, key or click)"
echo "  clean ends:          $clean"
echo "  hangs (alive 5 s):   $hangs"
echo "  crashes:             $crashes"
echo "  window never mapped: $unmapped"
echo "  runs leaving files:  $leftovers ($leftover_files files)"
echo "  input -> window closed (logged): $(figures "${close_ms[@]}")"
echo "  input -> process end (logged):   $(figures "${exit_ms[@]}")"
echo "  input -> process end (outside):  $(figures "${outside_ms[@]}")"
if [ ${#stuck[@]} -gt 0 ]; then
  echo "  show thread still running at the end: ${#stuck[@]} runs ($(figures "${stuck[@]}"))"
fi
echo "  details (hang logs, crash output, leftover names): $work"
