#!/usr/bin/env bash
# run-demo-check.sh DIST: runs scripts/run-demo.sh twice on short shows, in a folder of its own, and
# checks how it ends: a show that reaches the screen passes with lit screenshots and a recording; a
# show that leaves the screen black fails with status 2 and says so.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist_in=$(cd "${1:?usage: run-demo-check.sh DIST}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "run-demo-check: FAILED: $*" >&2; exit 1; }

mkdir -p "$work/dist" "$work/lit" "$work/black"
ln -s "$dist_in/showpack" "$work/dist/showpack"
ln -s "$dist_in/showsaver.scr" "$work/dist/showsaver.scr"
echo '{"version": 4.5, "items": [{"kind": "fill", "colour": "#3060c0"}, {"kind": "delay", "duration": 60000}]}' \
  >"$work/lit/show.json"
echo '{"version": 4.5, "items": [{"kind": "fill", "colour": "#000000"}, {"kind": "delay", "duration": 60000}]}' \
  >"$work/black/show.json"
run() { env -u DISPLAY SS_DIST="$work/dist" DEMO_SECONDS=3 DEMO_SHOTS=2 DEMO_SHOW="$1" "$root/scripts/run-demo.sh" >"$2" 2>&1; }

status=0
run "$work/lit/show.json" "$work/lit.log" || status=$?
[ "$status" -eq 0 ] || { cat "$work/lit.log" >&2; fail "a lit show ended with status $status"; }
grep -q '^run-demo: the show loaded after' "$work/lit.log" || fail "no load report for a lit show"
for f in shot-1.png shot-2.png demo.mp4 frame.png; do
  [ -s "$work/dist/demo/$f" ] || fail "a lit show left no $f"
done

status=0
run "$work/black/show.json" "$work/black.log" || status=$?
[ "$status" -eq 2 ] || { cat "$work/black.log" >&2; fail "an all-black show ended with status $status, not 2"; }
grep -q 'every screenshot is black' "$work/black.log" || fail "no message for an all-black show"
echo "run-demo-check: a lit show passes, an all-black one fails with its message"
