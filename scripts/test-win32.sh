#!/usr/bin/env bash
# test-win32.sh BUILD_DIR [ctest args...]: runs the win32 build's tests under Wine, inside the X
# display the caller provides (make test wraps this in xvfb-run). A persistent wineserver and a
# Wine session started here, detached from any output, make each test's start fast; otherwise the
# session's helper processes would hold every test's output open for a few seconds.
set -euo pipefail
build=${1:?usage: test-win32.sh BUILD_DIR [ctest args...]}; shift
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${SHOWSAVER_WINEPREFIX:-$HOME/.cache/showsaver/wineprefix}
export SHOWSAVER_WINEPREFIX=$WINEPREFIX
"$here/wine-run.sh" --version >/dev/null 2>&1 || true      # makes the prefix once
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
probe="$build/tests/e2e/probe.exe"
if [ -f "$probe" ]; then
  "$here/wine-run.sh" "$probe" gone no-such-class 0 </dev/null >/dev/null 2>&1 || true
fi
set +e
ctest --test-dir "$build" "$@"
rc=$?
/usr/lib/wine/wineserver -k 2>/dev/null
exit $rc
