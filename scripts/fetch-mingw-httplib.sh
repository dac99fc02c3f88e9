#!/usr/bin/env bash
# fetch-mingw-httplib.sh [CACHE]
# showpack.exe's HTTP layer: cpp-httplib as one header. Debian's libcpp-httplib-dev installs it
# split (declarations, with the code in a shared library for the host), so the Windows build takes
# the whole header from Debian's source package of the same version (its patches applied) into
# CACHE/mingw-httplib/include/httplib.h. Reused once there.
set -euo pipefail
CACHE=${1:-${SHOWSAVER_CACHE:-$HOME/.cache/showsaver}}
OUT=$CACHE/mingw-httplib
if [ -f "$OUT/include/httplib.h" ]; then
  echo "fetch-mingw-httplib: $OUT is ready"
  exit 0
fi
work=$(mktemp -d /tmp/showsaver-httplib.XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq cpp-httplib >/dev/null 2>"$work/apt.log") || {
  cat "$work/apt.log" >&2; echo "fetch-mingw-httplib: apt-get source cpp-httplib failed (is there a deb-src entry?)" >&2; exit 1; }
header=$(ls "$work"/cpp-httplib-*/httplib.h)
mkdir -p "$OUT/include"
cp "$header" "$OUT/include/httplib.h.tmp"
mv "$OUT/include/httplib.h.tmp" "$OUT/include/httplib.h"
echo "fetch-mingw-httplib: $OUT/include/httplib.h ($(grep -m1 CPPHTTPLIB_VERSION "$header" | cut -d'"' -f2))"
