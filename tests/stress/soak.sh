#!/usr/bin/env bash
# make soak MINUTES=60: plays a looping show of every transition effect on 1920 x 1080 pictures under
# Wine in a 1920 x 1080 Xvfb for MINUTES (default 60) and every SOAK_INTERVAL seconds (default 30)
# samples the saver process: resident and virtual memory (/proc), private bytes and working set
# (GetProcessMemoryInfo), GDI objects (the process's GDI handle table) and USER objects (its
# windows), both counted from outside by saver_objects.exe. Prints every sample, then the trend of
# each figure (first sample after the first cycle of effects against the last, and a least-squares
# slope per hour). It ends the saver with a key press and says how it ended. Figures, not a test.
set -euo pipefail
minutes=${MINUTES:-60}
interval=${SOAK_INTERVAL:-30}
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --inside ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" --inside
fi
source "$here/saver-run.sh"
objects=$root/build/win32/tests/stress/saver_objects.exe
[ -f "$objects" ] || { echo "soak: $objects is missing; run make build" >&2; exit 1; }
work=$(mktemp -d /tmp/showsaver-soak.XXXXXX)
"$here/make-shows.sh" "$work" >/dev/null
wine_setup "$work"
scr=$work/every-effect.scr
log=$work/events.log
samples=$work/samples.txt

saver_start "$scr" "$log"
saver_wait_mapped "$scr" 30 || { echo "soak: the saver's window never appeared" >&2; saver_kill; exit 1; }
start=$SECONDS
echo "soak: $(basename "$scr") for $minutes min at 1920x1080, a sample every $interval s"
printf '%8s %10s %10s %10s %10s %6s %6s\n' seconds rss_kb vm_kb private_kb working_kb gdi user | tee "$samples"
while (( SECONDS - start < minutes * 60 )); do
  saver_alive || { echo "soak: the saver ended by itself after $((SECONDS - start)) s" >&2; break; }
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$saver_pid/status" 2>/dev/null || echo 0)
  vm=$(awk '/^VmSize/ {print $2}' "/proc/$saver_pid/status" 2>/dev/null || echo 0)
  line=$("$WINE" "$objects" SS4.3 2>/dev/null | tr -d '\r' || true)
  field() { sed -n "s/.*$1=\\([0-9-]*\\).*/\\1/p" <<<"$line"; }
  printf '%8d %10s %10s %10s %10s %6s %6s\n' $((SECONDS - start)) "${rss:-?}" "${vm:-?}" "$(field private_kb)" \
    "$(field working_kb)" "$(field gdi)" "$(field user)" | tee -a "$samples"
  sleep "$interval"
done
ran=$((SECONDS - start))
if saver_alive; then
  xdotool key --clearmodifiers space
  for _ in $(seq 1 100); do saver_alive || break; sleep 0.05; done
  if saver_alive; then echo "soak: the saver was still running 5 s after the key: killed"; saver_kill
  else rc=0; wait "$saver_pid" || rc=$?; echo "soak: a key ended the saver after $ran s (exit code $rc)"; fi
fi

# The trend of every column: from the first sample after the warm-up (the first 3 minutes, or the
# second sample of a shorter run) to the last, and the least-squares slope per hour.
echo "soak: trend (warm-up of the first 3 min left out)"
awk 'NR > 1 && $2 != "?" { n++; for (c = 1; c <= 7; c++) v[n, c] = $c }
  END {
    if (n < 2) { print "  too few samples"; exit }
    first = 0
    for (i = 1; i <= n; i++) if (v[i, 1] >= 180) { first = i; break }
    if (first == 0 || first == n) first = 2
    if (first >= n) first = 1
    split("seconds rss_kb vm_kb private_kb working_kb gdi user", name, " ")
    for (c = 2; c <= 7; c++) {
      sx = sy = sxx = sxy = 0; m = 0
      for (i = first; i <= n; i++) { x = v[i, 1] / 3600; y = v[i, c]; sx += x; sy += y; sxx += x * x; sxy += x * y; m++ }
      d = m * sxx - sx * sx
      slope = d ? (m * sxy - sx * sy) / d : 0
      printf "  %-10s %10s -> %10s   (min %s, max %s; %+.1f per hour)\n", name[c], v[first, c], v[n, c], mn(c), mx(c), slope
    }
  }
  function mn(c,  i, r) { r = v[first, c]; for (i = first; i <= n; i++) if (v[i, c] + 0 < r + 0) r = v[i, c]; return r }
  function mx(c,  i, r) { r = v[first, c]; for (i = first; i <= n; i++) if (v[i, c] + 0 > r + 0) r = v[i, c]; return r }
' "$samples"
echo "soak: samples in $samples"
