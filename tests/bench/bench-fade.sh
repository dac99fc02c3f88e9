#!/usr/bin/env bash
# bench-fade.sh: the pixel effects as the X display shows them at 1920x1080 under Wine. A white
# picture over the whole screen fades from black (4) and to black (65) at effectSpeed 500 and at the
# default speed, and morphs from black (66); a native sampler watches the screen's centre pixel.
# Figures beside their reference from the same run (what the saver put on its window, from its test
# log): fade levels seen on the display / levels drawn, and of the 256 levels (255 at most can be
# told apart: levels 0 and 1 are both black); morph frames seen per second / drawn per second.
#   BENCH_RUNS  runs of each case (default 3)
set -uo pipefail
. "$(dirname "$0")/screen_bench.sh"
InsideDisplay "$0" 1920 1080 "$@"
NeedTools
runs=${BENCH_RUNS:-3}

Case() { WhiteEffectShow "$@"; }  # NAME EFFECT SPEED

# Distinct colours of the centre pixel while the effect ran, the final white left out (the fade
# from black ends with a copy of the picture); and for the morph the changes per second.
Seen() {  # SAMPLES
  awk '!($2 == 255 && $3 == 255 && $4 == 255) { c[$2 " " $3 " " $4] = 1 } END { print length(c) }' "$1"
}
SeenRate() {  # SAMPLES (its first line is the screen before the morph)
  awk 'NR > 1 { if (n == 0) first = $1; last = $1; ++n } END { if (n > 1 && last > first) printf "%.1f", (n - 1) / ((last - first) / 1e6); else print 0 }' "$1"
}

RunCase() {  # NAME SECONDS
  StartSaver "$1"
  "$work/x_sampler" "$2" 960 540 >"$work/$1.samples" 2>/dev/null
  MoveMouse
  EndSaver 10
}

Case fade4-500 4 500
Case fade65-500 65 500
Case fade4-default 4 100
Case fade65-default 65 100
Case morph 66 100

printf "%-26s %10s %12s %8s %10s\n" case seen drawn ratio "of 256"
for name in fade4-500 fade65-500 fade4-default fade65-default; do
  for run in $(seq 1 "$runs"); do
    RunCase "$name" 6
    seen=$(Seen "$work/$name.samples")
    drawn=$(LogValue "$name" "fade: " | sed -n 's/.*frames, \([0-9]*\) levels.*/\1/p')
    printf "%-26s %10s %12s %8s %9s%%\n" "$name (run $run)" "$seen" "${drawn:-?}" "$(Ratio "$seen" "${drawn:-0}")" \
      "$(awk -v s="$seen" 'BEGIN { printf "%.1f", 100 * s / 256 }')"
  done
done
for run in $(seq 1 "$runs"); do
  RunCase morph 9
  seenRate=$(SeenRate "$work/morph.samples")
  seen=$(Seen "$work/morph.samples")
  line=$(LogValue morph "morph: ")
  frames=$(echo "$line" | sed -n 's/^\([0-9]*\) frames.*/\1/p')
  ms=$(echo "$line" | sed -n 's/.* in \([0-9]*\) ms/\1/p')
  drawnRate=$(awk -v f="${frames:-0}" -v t="${ms:-0}" 'BEGIN { if (t > 0) printf "%.1f", f * 1000 / t; else print 0 }')
  printf "%-26s %10s %12s %8s   (%s of %s frames seen)\n" "morph frames/s (run $run)" "$seenRate" "$drawnRate" \
    "$(Ratio "$seenRate" "$drawnRate")" "$seen" "${frames:-?}"
done
