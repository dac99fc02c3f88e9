#!/usr/bin/env bash
# run-demo.sh: builds dist/Demo.scr from examples/demo with dist/showpack (its pictures and music
# are made on the spot) and runs it full screen (/s) under Wine, inside Xvfb unless a display is
# there. The clock starts when the saver reports that it has loaded its show; from then on the
# screen is recorded (dist/demo/demo.mp4, demo.gif, frame.png) and shot (dist/demo/shot-*.png).
# Ends non-zero with a message when the show never loads or every screenshot is black.
#   DEMO_SECONDS       how long the show plays once loaded (default 30)
#   DEMO_SHOTS         how many screenshots are taken over that time (default 6)
#   DEMO_LOAD_SECONDS  how long to wait for the load (default 90)
#   DEMO_SIZE          the Xvfb screen (default 1024x768)
#   DEMO_SHOW          another show description, whose files lie beside it (default: the demo's)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=${SS_DIST:-$root/dist}
seconds=${DEMO_SECONDS:-30}
shots=${DEMO_SHOTS:-6}
load_seconds=${DEMO_LOAD_SECONDS:-90}
size=${DEMO_SIZE:-1024x768}
out=$dist/demo

if [ -x "$root/scripts/wine-run.sh" ]; then
  wine=("$root/scripts/wine-run.sh")
else
  wine=(env WINEDEBUG=-all /usr/lib/wine/wine)
fi

# True when a screenshot has any pixel that is not black.
not_black() { [ "$(convert "$1" -format '%[fx:maxima>0.02]' info: 2>/dev/null)" = 1 ]; }

# Runs the saver in a process group of its own, waits for its load, records and shoots the screen,
# and ends that group. Status 1 when the show never loaded, 2 when every shot was black.
run_and_shoot() {
  local log=$out/saver.log events=$out/events.log
  rm -f "$events"
  # the runtime's event log ("load: ok", message texts instead of boxes), as a Windows path
  SHOWSAVER_TEST_LOG="Z:${events//\//\\}" setsid "${wine[@]}" "$dist/Demo.scr" /s >"$log" 2>&1 &
  local pid=$! waited=0 status=0
  stop_saver() {
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM -- "-$pid" 2>/dev/null || true
      sleep 1
      kill -KILL -- "-$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
  }
  while ! grep -qs '^load: ' "$events"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "run-demo: the saver ended before it reported a load; see $log" >&2
      return 1
    fi
    if [ "$waited" -ge $((load_seconds * 10)) ]; then
      echo "run-demo: the saver did not report a load within ${load_seconds}s (DEMO_LOAD_SECONDS); see $log" >&2
      stop_saver
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  if ! grep -qx 'load: ok' "$events"; then
    echo "run-demo: the saver could not load the show ($(grep '^load: ' "$events")); see $log" >&2
    stop_saver
    return 1
  fi
  echo "run-demo: the show loaded after $(awk -v t="$waited" 'BEGIN { printf "%.1f", t / 10 }')s; playing it for ${seconds}s"

  local recorder=""
  if command -v ffmpeg >/dev/null; then
    ffmpeg -loglevel error -nostdin -y -f x11grab -framerate 15 -video_size "$size" -i "$DISPLAY" -t "$seconds" \
      -c:v libx264 -preset veryfast -pix_fmt yuv420p "$out/demo.mp4" &
    recorder=$!
  fi
  local start=$SECONDS ended=""
  local pause
  pause=$(awk -v s="$seconds" -v n="$shots" 'BEGIN { printf "%.2f", s / n }')
  for i in $(seq 1 "$shots"); do
    sleep "$pause"
    if [ -z "$ended" ] && ! kill -0 "$pid" 2>/dev/null; then ended=$((SECONDS - start)); fi
    import -window root "$out/shot-$i.png" 2>/dev/null || echo "run-demo: screenshot $i failed" >&2
  done
  [ -n "$recorder" ] && { wait "$recorder" || echo "run-demo: the recording failed" >&2; }
  if [ -z "$ended" ] && kill -0 "$pid" 2>/dev/null; then
    stop_saver
    echo "run-demo: the show played for ${seconds}s and was ended"
  else
    local rc=0
    wait "$pid" || rc=$?
    echo "run-demo: the saver ended by itself after ${ended:-$((SECONDS - start))}s (exit code $rc); see $log"
  fi
  grep -v '^load: ' "$events" | sed 's/^/run-demo: saver says: /' || true

  local shot lit=0
  for shot in "$out"/shot-*.png; do
    [ -f "$shot" ] && not_black "$shot" && lit=$((lit + 1))
  done
  if [ "$lit" -eq 0 ]; then
    echo "run-demo: every screenshot is black: the show did not reach the screen" >&2
    status=2
  fi
  if [ -s "$out/demo.mp4" ]; then
    # a small GIF of the whole run
    ffmpeg -loglevel error -nostdin -y -i "$out/demo.mp4" \
      -vf "fps=6,scale=320:-1:flags=lanczos,split[a][b];[a]palettegen=max_colors=96[p];[b][p]paletteuse" \
      "$out/demo.gif" || echo "run-demo: the GIF could not be made" >&2
  fi
  # the README's frame: the screenshot with the most going on (the largest spread of its pixels)
  local best="" best_spread=-1 spread
  for shot in "$out"/shot-*.png; do
    [ -f "$shot" ] || continue
    spread=$(convert "$shot" -format '%[fx:int(standard_deviation*10000)]' info: 2>/dev/null || echo 0)
    if [ "$spread" -gt "$best_spread" ]; then best=$shot best_spread=$spread; fi
  done
  [ -n "$best" ] && convert "$best" -resize 320x -colors 128 -strip "PNG8:$out/frame.png"
  return $status
}

# Inside Xvfb: this script again, with the show already built.
if [ "${1:-}" = --inside ]; then
  run_and_shoot
  exit $?
fi

for need in "$dist/showpack" "$dist/showsaver.scr"; do
  [ -e "$need" ] || { echo "run-demo: $need is missing; build first (make)" >&2; exit 1; }
done
# The Wine prefix is made before the clock runs (setup does this too).
if [ -x "$root/scripts/wine-run.sh" ]; then "$root/scripts/wine-run.sh" --prepare; fi

# The show: pictures and music made now, the description beside them.
rm -rf "$out"
mkdir -p "$out/show"
"$root/examples/demo/make-pictures.sh" "$out/show" "$size"
if [ -n "${DEMO_SHOW:-}" ]; then
  cp -r "$(dirname "$DEMO_SHOW")"/. "$out/show/"
  cp "$DEMO_SHOW" "$out/show/show.json"
else
  cp "$root/examples/demo/show.json" "$out/show/show.json"
fi
"$dist/showpack" build "$out/show/show.json" -o "$dist/Demo.scr" --runtime "$dist/showsaver.scr"

status=0
if [ -n "${DISPLAY:-}" ]; then
  run_and_shoot || status=$?
else
  command -v xvfb-run >/dev/null || { echo "run-demo: no DISPLAY and no xvfb-run" >&2; exit 1; }
  SS_DIST=$dist DEMO_SECONDS=$seconds DEMO_SHOTS=$shots DEMO_LOAD_SECONDS=$load_seconds DEMO_SIZE=$size \
    xvfb-run -a -s "-screen 0 ${size}x24" "$0" --inside || status=$?
fi

echo "run-demo: built $dist/Demo.scr"
echo "run-demo: screenshots and recording in $out:"
ls -1 "$out"/shot-*.png "$out"/demo.mp4 "$out"/demo.gif "$out"/frame.png 2>/dev/null | sed 's/^/  /' || echo "  (none)"
if [ "$status" -ne 0 ]; then
  echo "run-demo: FAILED (see the messages above)" >&2
  exit "$status"
fi
