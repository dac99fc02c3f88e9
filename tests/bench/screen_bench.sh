# screen_bench.sh: what the screen benchmarks share (sourced, not run): the built tools, the display
# sampler, a show made from a description, and one run of the saver under Wine with its test log.
# The caller runs inside an X display of the size it measures (see InsideDisplay).

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
dist=${SS_DIST:-$root/dist}
work=${BENCH_WORK:-$root/build/bench-screen}
mkdir -p "$work"
export SHOWSAVER_WINEPREFIX=${SHOWSAVER_WINEPREFIX:-$HOME/.cache/showsaver/wineprefix}
export SHOWSAVER_WINESERVER=1

# Re-runs the calling script inside a W x H Xvfb display unless it is there already. Inside, the
# Wine settings changed here are restored and the prefix's wineserver ended on exit: a server left
# running would keep the desktop of a display that is gone for the next program of the prefix.
InsideDisplay() {  # SCRIPT WIDTH HEIGHT ARGS...
  local script=$1 w=$2 h=$3
  shift 3
  if [ "${SS_BENCH_INSIDE:-}" = "${w}x${h}" ]; then
    trap EndWine EXIT
    return 0
  fi
  SS_BENCH_INSIDE="${w}x${h}" exec xvfb-run -a -s "-screen 0 ${w}x${h}x24" bash "$script" "$@"
}

NeedTools() {
  for need in "$dist/showpack" "$dist/showsaver.scr"; do
    [ -e "$need" ] || { echo "$need is missing: run make build first"; exit 1; }
  done
  if [ ! -x "$work/x_sampler" ] || [ "$root/tests/bench/x_sampler.c" -nt "$work/x_sampler" ]; then
    cc -O2 -o "$work/x_sampler" "$root/tests/bench/x_sampler.c" -lX11 || { echo "cannot build the sampler (libx11-dev)"; exit 1; }
  fi
}

# The description on standard input becomes NAME.scr in the work folder.
MakeShow() {  # NAME
  cat >"$work/$1.json"
  "$dist/showpack" build "$work/$1.json" -o "$work/$1.scr" >/dev/null || { echo "showpack could not build $1"; exit 1; }
}

# Wine's X11 driver without waiting for a window manager that Xvfb does not have; the value is
# removed again on exit.
SetManaged() {  # Y or N
  "$root/scripts/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f >/dev/null 2>&1
  managedSet=1
}
EndWine() {
  if [ -n "${managedSet:-}" ]; then
    "$root/scripts/wine-run.sh" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
  fi
  WINEPREFIX=$SHOWSAVER_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
}

# Starts NAME.scr /s in a process group of its own with its test log at NAME.log; sets SAVER_PID.
StartSaver() {  # NAME
  local log="$work/$1.log"
  rm -f "$log"
  SHOWSAVER_TEST_LOG="Z:${log//\//\\}" setsid "$root/scripts/wine-run.sh" "$work/$1.scr" /s >/dev/null 2>&1 &
  SAVER_PID=$!
}

# Waits up to SECONDS for the saver to end by itself; ends its group when it does not.
EndSaver() {  # SECONDS
  local deadline=$((SECONDS + $1))
  while kill -0 "$SAVER_PID" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  if kill -0 "$SAVER_PID" 2>/dev/null; then
    kill -TERM -- "-$SAVER_PID" 2>/dev/null
    sleep 0.5
    kill -KILL -- "-$SAVER_PID" 2>/dev/null
  fi
  wait "$SAVER_PID" 2>/dev/null || true
}

# The saver reads two different pointer positions as a move (the first is its reference); both
# lie outside the video window of bench-stop.sh.
MoveMouse() {
  xdotool mousemove 1200 900
  sleep 0.05
  xdotool mousemove 1240 920
}

# The value after PREFIX in the test log's first line that has it ("" when none).
LogValue() {  # NAME PREFIX
  grep -m1 "^$2" "$work/$1.log" 2>/dev/null | sed "s/^$2//" | tr -d '\r'
}

Ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

# WhiteEffectShow NAME EFFECT SPEED: a white 1920x1080 picture shown over a black screen with one
# effect at one speed, then a long delay; the screen benchmarks time that effect.
WhiteEffectShow() {
  [ -f "$work/white.bmp" ] || convert -size 1920x1080 xc:white -type TrueColor "BMP3:$work/white.bmp"
  MakeShow "$1" <<EOF
{"version": 4.5, "items": [
  {"kind": "picture", "name": "White", "file": "white.bmp"},
  {"kind": "fill", "colour": "#000000"},
  {"kind": "delay", "duration": 1500},
  {"kind": "show", "picture": "White", "startX": 0, "startY": 0, "effect": $2, "effectSpeed": $3},
  {"kind": "delay", "duration": 60000}
]}
EOF
}
