#!/usr/bin/env bash
# build-mingw-tool-libs.sh [CACHE]
# Cross-compiles Debian's sources of libjpeg-turbo (with libturbojpeg) and libpng (reading and
# writing) for i686 Windows into CACHE/mingw-tools/{include,lib}, for showpack.exe, which turns,
# scales and writes pictures at pack time. The runtime keeps its trimmed set in CACHE/mingw
# (build-mingw-libs.sh); zlib is MinGW's own (libz-mingw-w64-dev).
# CACHE/mingw-tools/.done records the configuration; a cache with the same one is reused.
#   SHOWSAVER_FORCE_LIBS=1    rebuild even if the cache is complete
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
CACHE=${1:-${SHOWSAVER_CACHE:-$HOME/.cache/showsaver}}
OUT=$CACHE/mingw-tools
JOBS=${SHOWSAVER_JOBS:-6}
TOOLCHAIN=$here/cmake/mingw-i686.cmake
CFLAGS_COMMON="-O2 -D__USE_MINGW_ANSI_STDIO=0"
config="script=$(sha1sum < "$0" | cut -c1-12)"

if [ -f "$OUT/.done" ] && [ "$(cat "$OUT/.done")" = "$config" ] && [ -z "${SHOWSAVER_FORCE_LIBS:-}" ]; then
  echo "build-mingw-tool-libs: cache $OUT is up to date"
  exit 0
fi

work=$(mktemp -d /tmp/showsaver-tool-libs.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"   # apt's download user must be able to write here
start=$SECONDS
echo "build-mingw-tool-libs: fetching sources into $work"
(cd "$work" && apt-get source -qq libjpeg-turbo libpng1.6 >/dev/null 2>"$work/apt.log") || {
  cat "$work/apt.log" >&2; echo "build-mingw-tool-libs: apt-get source failed (is there a deb-src entry?)" >&2; exit 1; }
jpeg_src=$(ls -d "$work"/libjpeg-turbo-*/ | head -1)
png_src=$(ls -d "$work"/libpng1.6-*/ | head -1)
zlib_dir=/usr/i686-w64-mingw32

rm -rf "$OUT"
mkdir -p "$OUT/include" "$OUT/lib"

echo "build-mingw-tool-libs: libpng (read and write)"
cmake -S "$png_src" -B "$work/png-build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$CFLAGS_COMMON" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_INCLUDE_DIR="$zlib_dir/include" -DZLIB_LIBRARY="$zlib_dir/lib/libz.a" \
  >"$work/png.log" 2>&1 || { cat "$work/png.log" >&2; exit 1; }
cmake --build "$work/png-build" --target png_static -j"$JOBS" >>"$work/png.log" 2>&1 ||
  { cat "$work/png.log" >&2; exit 1; }
cp "$work/png-build/libpng16.a" "$OUT/lib/"
cp "$png_src/png.h" "$png_src/pngconf.h" "$work/png-build/pnglibconf.h" "$OUT/include/"

echo "build-mingw-tool-libs: libjpeg-turbo with libturbojpeg"
cmake -S "$jpeg_src" -B "$work/jpeg-build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$CFLAGS_COMMON" -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_TURBOJPEG=1 -DWITH_12BIT=0 \
  -DWITH_SIMD=1 -DREQUIRE_SIMD=1 -DCMAKE_ASM_NASM_COMPILER=nasm -DCMAKE_INSTALL_PREFIX="$OUT" >"$work/jpeg.log" 2>&1 ||
  { cat "$work/jpeg.log" >&2; exit 1; }
cmake --build "$work/jpeg-build" --target turbojpeg-static -j"$JOBS" >>"$work/jpeg.log" 2>&1 ||
  { cat "$work/jpeg.log" >&2; exit 1; }
cp "$work/jpeg-build/libturbojpeg.a" "$OUT/lib/"
cp "$jpeg_src/turbojpeg.h" "$OUT/include/"

echo "$config" > "$OUT/.done"
echo "build-mingw-tool-libs: done in $((SECONDS - start)) s -> $OUT"
ls -l "$OUT/lib"
