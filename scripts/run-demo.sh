#!/usr/bin/env bash
# run-demo.sh: builds dist/Demo.scr from examples/demo with dist/showpack and runs it full screen
# (/s) under Wine for a few seconds, inside Xvfb unless a display is there, saving screenshots to
# dist/demo/. Then it ends the saver and says where the screenshots are.
#   DEMO_SECONDS  how long the saver runs (default 12)
#   DEMO_SHOTS    how many screenshots are taken over that time (default 6)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=${SS_DIST:-$root/dist}
seconds=${DEMO_SECONDS:-12}
shots=${DEMO_SHOTS:-6}
out=$dist/demo

if [ -x "$root/scripts/wine-run.sh" ]; then
  wine=("$root/scripts/wine-run.sh")
else
  wine=(env WINEDEBUG=-all /usr/lib/wine/wine)
fi

# Runs the saver in a process group of its own, shoots the screen, and ends that group.
run_and_shoot() {
  local log=$out/saver.log events=$out/events.log
  rm -f "$events"
  # the runtime's event log ("load: ok", message texts instead of boxes), as a Windows path
  SHOWSAVER_TEST_LOG="Z:${events//\//\\}" setsid "${wine[@]}" "$dist/Demo.scr" /s >"$log" 2>&1 &
  local pid=$!
  local start=$SECONDS ended=""
  sleep 1
  for i in $(seq 1 "$shots"); do
    import -window root "$out/shot-$i.png" 2>/dev/null || echo "run-demo: screenshot $i failed" >&2
    if [ -z "$ended" ] && ! kill -0 "$pid" 2>/dev/null; then
      ended=$((SECONDS - start))
    fi
    sleep "$(awk -v s="$seconds" -v n="$shots" 'BEGIN { printf "%.2f", (s - 1) / n }')"
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM -- "-$pid" 2>/dev/null || true
    sleep 1
    kill -KILL -- "-$pid" 2>/dev/null || true
    echo "run-demo: the saver ran for ${seconds}s and was ended"
  else
    local rc=0
    wait "$pid" || rc=$?
    echo "run-demo: the saver ended by itself after ${ended:-$((SECONDS - start))}s (exit code $rc); see $log"
  fi
  [ -s "$events" ] && sed 's/^/run-demo: saver says: /' "$events"
  return 0
}

# Inside Xvfb: this script again, with the show already built.
if [ "${1:-}" = --inside ]; then
  run_and_shoot
  exit 0
fi

for need in "$dist/showpack" "$dist/showsaver.scr"; do
  [ -e "$need" ] || { echo "run-demo: $need is missing; build first (make)" >&2; exit 1; }
done

# The show: pictures drawn now, the description beside them.
rm -rf "$out"
mkdir -p "$out/show"
"$root/examples/demo/make-pictures.sh" "$out/show"
cp "$root/examples/demo/show.json" "$out/show/show.json"
"$dist/showpack" build "$out/show/show.json" -o "$dist/Demo.scr" --runtime "$dist/showsaver.scr"

if [ -n "${DISPLAY:-}" ]; then
  run_and_shoot
else
  command -v xvfb-run >/dev/null || { echo "run-demo: no DISPLAY and no xvfb-run" >&2; exit 1; }
  SS_DIST=$dist DEMO_SECONDS=$seconds DEMO_SHOTS=$shots \
    xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside
fi

echo "run-demo: built $dist/Demo.scr"
echo "run-demo: screenshots in $out:"
ls -1 "$out"/shot-*.png 2>/dev/null | sed 's/^/  /' || echo "  (none)"
