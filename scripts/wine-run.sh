#!/usr/bin/env bash
# wine-run.sh PROGRAM.exe [ARGS...]
# Runs a 32-bit Windows program under Wine and returns its exit code; ctest's emulator for the
# win32 build. The prefix is made once, under a lock, so that parallel tests do not race.
# "wine-run.sh --prepare" only makes the prefix (setup does this, so that no timed run pays for it).
#   SHOWSAVER_WINEPREFIX   prefix folder (default $HOME/.cache/showsaver/wineprefix)
#   SHOWSAVER_WINESERVER=1 keep a persistent wineserver (-p) running: later starts take ~0.4 s
#   WINEDEBUG              passed through; default -all
set -euo pipefail
export WINEPREFIX=${SHOWSAVER_WINEPREFIX:-$HOME/.cache/showsaver/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No installer dialog for Mono or Gecko may appear in a test run.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}"mscoree,mshtml="
WINE=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver32)

if [ $# -lt 1 ]; then
  echo "usage: wine-run.sh PROGRAM.exe [ARGS...] | wine-run.sh --prepare" >&2
  exit 2
fi

# The prefix is ready when its marker exists. A creation in progress leaves "$WINEPREFIX.creating"
# beside the prefix; finding it without the marker means an earlier creation was cut off (a killed
# run), and that half-made prefix is removed and made again. A prefix that this script did not
# start (no ".creating", no marker) is only updated in place, never removed.
ready=$WINEPREFIX/.showsaver-ready
creating=$WINEPREFIX.creating
prefix_complete() {
  [ -s "$WINEPREFIX/system.reg" ] && [ -s "$WINEPREFIX/user.reg" ] &&
    { [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] || [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ]; }
}
make_prefix() {
  local attempt
  for attempt in 1 2; do
    if [ -e "$creating" ]; then
      echo "wine-run: the creation of $WINEPREFIX was interrupted before; making it again" >&2
      rm -rf "$WINEPREFIX"
    fi
    touch "$creating"
    echo "wine-run: creating Wine prefix $WINEPREFIX (once, about half a minute)" >&2
    # A headless prefix: wineboot needs no display.
    local rc=0
    env -u DISPLAY "$WINE" wineboot -u </dev/null >/dev/null 2>&1 || rc=$?
    "$WINESERVER" -w || true
    if [ "$rc" -eq 0 ] && prefix_complete; then
      touch "$ready"
      rm -f "$creating"
      return 0
    fi
    echo "wine-run: wineboot ended with status $rc and left an incomplete prefix (attempt $attempt)" >&2
  done
  echo "wine-run: could not create the Wine prefix $WINEPREFIX; see 'wine wineboot -u' with WINEDEBUG unset" >&2
  return 1
}

mkdir -p "$(dirname "$WINEPREFIX")"
if [ ! -f "$ready" ]; then
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$ready" ]; then make_prefix || exit 1; fi
  exec 9>&-
fi
# Font fallback as Windows has it: Windows links its faces to its CJK fonts (FontLink\SystemLink),
# so that characters a face lacks still show. Here the faces shows name (Arial, MS Sans Serif, ...)
# resolve to Debian's DejaVu or Liberation families, which are linked the same way to Noto Sans CJK
# (fonts-noto-cjk, installed by setup). A link for a family that is not installed is never used.
fontlink=$WINEPREFIX/.showsaver-fontlink-2
cjk=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
if [ ! -f "$fontlink" ] && [ -f "$cjk" ]; then
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$fontlink" ]; then
    key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
    for family in "DejaVu Sans" "DejaVu Serif" "DejaVu Sans Mono" "Liberation Sans" "Liberation Serif" "Liberation Mono"; do
      for face in "$family" "$family Bold"; do
        env -u DISPLAY "$WINE" reg add "$key" /v "$face" /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK JP' /f </dev/null >/dev/null 2>&1
      done
    done
    "$WINESERVER" -w || true
    touch "$fontlink"
  fi
  exec 9>&-
fi
if [ "$1" = --prepare ]; then
  exit 0
fi

if [ "${SHOWSAVER_WINESERVER:-0}" = 1 ]; then
  # Detached from our output: a caller reading it (ctest) must not wait for the server.
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
fi

set +e
"$WINE" "$@"
rc=$?
set -e
exit $rc
