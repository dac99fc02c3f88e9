#!/usr/bin/env bash
# bench-monitors.sh: the show on every monitor under Wine, on a TigerVNC display of 1920x1080
# monitors (tests/e2e/monitors/xvnc-session.sh). A white 1920x1080 picture fades from black (4) and
# morphs from black (66), both at the default speed (as fast as the machine draws; a slower speed
# paces the frames by the calibrated waits, which says nothing of the copies): with one monitor, with
# three and the others black (the reference: the same display without copies), and with three and
# the show on every monitor. Frames per second as the saver drew and presented them (its test
# log), the copies' figure beside the reference as a ratio; and what the X display showed at the
# centre of the last monitor (fade: distinct levels seen there; morph: its changes per second;
# black monitors show none), which counts the copies that reached it.
#   BENCH_RUNS  runs of each case (default 3)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${SS_XVNC_UNIX_DIR:-}" ]; then
  command -v Xvnc >/dev/null || { echo "bench-monitors: no Xvnc (scripts/setup.sh installs it)"; exit 1; }
  exec bash "$here/../e2e/monitors/xvnc-session.sh" bash "$0" "$@"
fi
. "$here/screen_bench.sh"
NeedTools
runs=${BENCH_RUNS:-3}

Request() {  # LINE: one request to the session, its answer on standard output
  rm -f "$SS_XVNC_UNIX_DIR/answer"
  echo "$1" >"$SS_XVNC_UNIX_DIR/request.part"
  mv "$SS_XVNC_UNIX_DIR/request.part" "$SS_XVNC_UNIX_DIR/request"
  for ((i = 0; i < 400; ++i)); do
    if [ -f "$SS_XVNC_UNIX_DIR/answer" ]; then cat "$SS_XVNC_UNIX_DIR/answer"; return; fi
    sleep 0.05
  done
  echo "error no answer"
}

# The setting, under both names the profile may have (with and without the extension).
EveryMonitor() {  # NAME VALUE
  local name
  for name in "$1" "$1.scr"; do
    "$root/scripts/wine-run.sh" reg add "HKCU\\Software\\Corvantis\\Screen Saver\\$name\\Settings" \
      /v EveryMonitor /t REG_DWORD /d "$2" /f >/dev/null 2>&1
  done
}

cases="fade4-default morph"
WhiteEffectShow fade4-default 4 100
WhiteEffectShow morph 66 100

Fps() {  # NAME PREFIX: frames per second of the log line "PREFIX N frames... in T ms"
  LogValue "$1" "$2" | awk '{ n = $1; t = $(NF - 1); if (t > 0) printf "%.1f", n * 1000 / t; else print "?" }'
}
Levels() {  # SAMPLES: distinct colours seen, the final white left out
  awk '!($2 == 255 && $3 == 255 && $4 == 255) { c[$2 " " $3 " " $4] = 1 } END { print length(c) }' "$1"
}
Rate() {  # SAMPLES: changes per second after the first sample
  awk 'NR > 1 { if (n == 0) first = $1; last = $1; ++n } END { if (n > 1 && last > first) printf "%.1f", (n - 1) / ((last - first) / 1e6); else print 0 }' "$1"
}

declare -A fps seen
layouts="one three-black three-every"
for layout in $layouts; do
  case $layout in
    one) answer=$(Request "layout 1920x1080+0+0 0"); watchX=960 ;;
    *) answer=$(Request "layout 1920x1080+0+0 1920x1080+1920+0 1920x1080+3840+0 1"); watchX=4800 ;;
  esac
  [ "$answer" = ok ] || { echo "bench-monitors: the layout $layout was refused: $answer"; exit 1; }
  for name in $cases; do EveryMonitor "$name" "$([ $layout = three-every ] && echo 1 || echo 0)"; done
  sleep 1
  for run in $(seq 1 "$runs"); do
    for name in $cases; do
      StartSaver "$name"
      seconds=6; [ $name = morph ] && seconds=9
      "$work/x_sampler" "$seconds" "$watchX" 540 >"$work/$name-$layout.samples" 2>/dev/null
      Request "pointer 100 100" >/dev/null
      Request "pointer 140 120" >/dev/null
      EndSaver 10
      if [ $name = morph ]; then
        fps[$name-$layout-$run]=$(Fps "$name" "morph: ")
        seen[$name-$layout-$run]=$(Rate "$work/$name-$layout.samples")
      else
        fps[$name-$layout-$run]=$(Fps "$name" "fade: ")
        seen[$name-$layout-$run]=$(Levels "$work/$name-$layout.samples")
      fi
    done
  done
done
for name in $cases; do EveryMonitor "$name" 0; done

echo "frames per second drawn and presented; seen: on the last monitor's centre (levels, or changes/s for the morph)"
printf "%-22s %8s %10s %10s %12s %16s\n" case "1 mon" "3 black" "3 every" "every/black" "seen 1/3 every"
for run in $(seq 1 "$runs"); do
  for name in $cases; do
    one=${fps[$name-one-$run]:-?} black=${fps[$name-three-black-$run]:-?} every=${fps[$name-three-every-$run]:-?}
    printf "%-22s %8s %10s %10s %12s %16s\n" "$name (run $run)" "$one" "$black" "$every" "$(Ratio "$every" "$black")" \
      "${seen[$name-one-$run]:-?} / ${seen[$name-three-every-$run]:-?}"
  done
done
