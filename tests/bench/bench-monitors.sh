#!/usr/bin/env bash
# bench-monitors.sh: the show on every monitor under Wine, on a TigerVNC display of 1920x1080
# monitors (tests/e2e/monitors/xvnc-session.sh). A white 1920x1080 picture fades from black (4) at
# effectSpeed 500 and at the default speed, and morphs from black (66), with one monitor and with three (the primary in the
# middle, the copies on). Frames per second as the saver drew and presented them (its test log),
# the three-monitor figure beside the one-monitor one of the same run as a ratio; and what the X
# display showed at the centre of the last monitor (fade: levels seen there; morph: its changes
# per second), which counts the copies that reached it.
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

cases="fade4-500 fade4-default morph"
WhiteEffectShow fade4-500 4 500
WhiteEffectShow fade4-default 4 100
WhiteEffectShow morph 66 100
for name in $cases; do EveryMonitor "$name" 1; done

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
for layout in one three; do
  if [ $layout = one ]; then
    answer=$(Request "layout 1920x1080+0+0 0"); watchX=960
  else
    answer=$(Request "layout 1920x1080+0+0 1920x1080+1920+0 1920x1080+3840+0 1"); watchX=4800
  fi
  [ "$answer" = ok ] || { echo "bench-monitors: the layout $layout was refused: $answer"; exit 1; }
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

printf "%-22s %14s %14s %8s   %s\n" case "1 monitor fps" "3 monitors fps" ratio "seen on the last monitor (1 / 3)"
for run in $(seq 1 "$runs"); do
  for name in $cases; do
    one=${fps[$name-one-$run]:-?} three=${fps[$name-three-$run]:-?}
    unit="levels"; [ $name = morph ] && unit="changes/s"
    printf "%-22s %14s %14s %8s   %s / %s %s\n" "$name (run $run)" "$one" "$three" "$(Ratio "$three" "$one")" \
      "${seen[$name-one-$run]:-?}" "${seen[$name-three-$run]:-?}" "$unit"
  done
done
