#!/usr/bin/env bash
# wine-run.sh PROGRAM.exe [ARGS...]
# Runs a 32-bit Windows program under Wine and returns its exit code; ctest's emulator for the
# win32 build. The prefix is made once, under a lock, so that parallel tests do not race.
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
  echo "usage: wine-run.sh PROGRAM.exe [ARGS...]" >&2
  exit 2
fi

mkdir -p "$(dirname "$WINEPREFIX")"
if [ ! -f "$WINEPREFIX/.showsaver-ready" ]; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.showsaver-ready" ]; then
      echo "wine-run: creating Wine prefix $WINEPREFIX (once)" >&2
      # A headless prefix: wineboot needs no display.
      env -u DISPLAY "$WINE" wineboot -u </dev/null >/dev/null 2>&1 || true
      "$WINESERVER" -w
      touch "$WINEPREFIX/.showsaver-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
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
