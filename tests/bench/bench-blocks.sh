#!/usr/bin/env bash
# bench-blocks.sh: the block-transfer effects over a full-screen 1920x1080 picture under Wine, as
# the saver's test log reports them ("blocks: N transfers, W waits in T ms"). Beside each figure
# the time the effect's own waits take: W waits x (1 - a / 1000) x 10 ms at the show's speed
# (a = 1100 - effectSpeed); the rest is the cost of drawing. An effect that has not ended after
# BENCH_CAP seconds is stopped, and its time to the end is projected from its transfers so far.
#   BENCH_CAP   seconds a case may run (default 30)
set -uo pipefail
. "$(dirname "$0")/screen_bench.sh"
InsideDisplay "$0" 1920 1080 "$@"
NeedTools
cap=${BENCH_CAP:-30}

Case() { WhiteEffectShow "$@"; }  # NAME EFFECT SPEED

# name effect speed transfers-when-complete
cases="small-blocks 5 100 129600
blocks 6 100 32400
rows 13 100 1080
rows-speed500 13 500 1080
checker-wipe 17 100 130560"

printf "%-16s %10s %10s %10s %12s %8s\n" case transfers waits ms "waits' ms" ratio
while read -r name effect speed total; do
  Case "$name" "$effect" "$speed"
  StartSaver "$name"
  deadline=$((SECONDS + cap + 3))
  while [ $SECONDS -lt $deadline ] && ! grep -q "^blocks: " "$work/$name.log" 2>/dev/null; do sleep 0.2; done
  MoveMouse
  EndSaver 10
  line=$(LogValue "$name" "blocks: ")
  n=$(echo "$line" | sed -n 's/^\([0-9]*\) transfers.*/\1/p')
  w=$(echo "$line" | sed -n 's/.*transfers, \([0-9]*\) waits.*/\1/p')
  ms=$(echo "$line" | sed -n 's/.* in \([0-9]*\) ms/\1/p')
  [ -n "$n" ] || { printf "%-16s %10s\n" "$name" "no log"; continue; }
  if [ "$n" -lt "$total" ]; then  # stopped: project the whole effect from its rate so far
    ms=$(awk -v m="$ms" -v n="$n" -v t="$total" 'BEGIN { printf "%d", m * t / n }')
    w=$(awk -v w="$w" -v n="$n" -v t="$total" 'BEGIN { printf "%d", w * t / n }')
    name="$name*"
  fi
  ref=$(awk -v w="$w" -v s="$speed" 'BEGIN { a = 1100 - s; f = 1 - a / 1000; if (f < 0) f = 0; printf "%d", w * f * 10 }')
  printf "%-16s %10s %10s %10s %12s %8s\n" "$name" "$total" "$w" "$ms" "$ref" "$(Ratio "$ms" "$ref")"
done <<<"$cases"
echo "* stopped after ${cap} s; transfers, waits and ms projected to the whole effect"
