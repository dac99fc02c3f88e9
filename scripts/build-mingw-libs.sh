#!/usr/bin/env bash
# build-mingw-libs.sh [CACHE]
# Cross-compiles Debian's sources of libjpeg-turbo, libpng and zlib for i686 Windows (MinGW-w64,
# win32 thread model), trimmed to what the runtime uses, into CACHE/mingw/{include,lib}:
# libjpeg.a (decode + progressive encode), libpng16.a (read only), libz.a (inflate only).
# CACHE/mingw/.done records the configuration; a cache with the same configuration is reused.
#   SHOWSAVER_JPEG_SIMD=1|0   libjpeg-turbo's SIMD (needs nasm); default 1
#   SHOWSAVER_FORCE_LIBS=1    rebuild even if the cache is complete
# Needs a deb-src entry for apt (scripts/setup.sh makes one) and dpkg-dev.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
CACHE=${1:-${SHOWSAVER_CACHE:-$HOME/.cache/showsaver}}
OUT=$CACHE/mingw
SIMD=${SHOWSAVER_JPEG_SIMD:-1}
JOBS=${SHOWSAVER_JOBS:-8}
TOOLCHAIN=$here/cmake/mingw-i686.cmake
CC=i686-w64-mingw32-gcc-win32
AR=i686-w64-mingw32-ar

# Every library object: small, no unwind tables (nothing throws through C code; longjmp is fine on i686).
CFLAGS_COMMON="-Os -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables -D__USE_MINGW_ANSI_STDIO=0"
config="simd=$SIMD script=$(sha1sum < "$0" | cut -c1-12)"

if [ -f "$OUT/.done" ] && [ "$(cat "$OUT/.done")" = "$config" ] && [ -z "${SHOWSAVER_FORCE_LIBS:-}" ]; then
  echo "build-mingw-libs: cache $OUT is up to date"
  exit 0
fi

work=$(mktemp -d /tmp/showsaver-libs.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"   # apt's download user must be able to write here
start=$SECONDS
echo "build-mingw-libs: fetching sources into $work"
(cd "$work" && apt-get source -qq libjpeg-turbo libpng1.6 zlib >/dev/null 2>"$work/apt.log") || {
  cat "$work/apt.log" >&2; echo "build-mingw-libs: apt-get source failed (is there a deb-src entry?)" >&2; exit 1; }
jpeg_src=$(ls -d "$work"/libjpeg-turbo-*/ | head -1)
png_src=$(ls -d "$work"/libpng1.6-*/ | head -1)
zlib_src=$(ls -d "$work"/zlib-*/ | head -1)

rm -rf "$OUT"
mkdir -p "$OUT/include" "$OUT/lib"

# ---- zlib: the inflate side only (libpng reads, never writes) ------------------------------------
echo "build-mingw-libs: zlib (inflate only)"
mkdir -p "$work/zlib-obj"
for f in adler32 crc32 inffast inflate inftrees zutil; do
  $CC $CFLAGS_COMMON -DNO_GZIP -c "$zlib_src/$f.c" -o "$work/zlib-obj/$f.o"
done
$AR rcs "$OUT/lib/libz.a" "$work"/zlib-obj/*.o
cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$OUT/include/"

# ---- libpng: sequential read to 8-bit RGB(A)/BGR, fixed point, no write, no stdio -----------------
echo "build-mingw-libs: libpng (read only)"
cat > "$work/showsaver.dfa" <<'EOF'
# Read-only libpng for the runtime: every colour type, bit depth, tRNS and interlace to 8-bit.
everything = off
option SEQUENTIAL_READ on
option SETJMP on
option FIXED_POINT on
option FLOATING_ARITHMETIC off
option USER_LIMITS on
option SET_USER_LIMITS on
option BENIGN_ERRORS on
option READ_EXPAND on
option READ_tRNS on
option READ_STRIP_16_TO_8 on
option READ_GRAY_TO_RGB on
option READ_BGR on
option READ_STRIP_ALPHA on
EOF
cmake -S "$png_src" -B "$work/png-build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_C_FLAGS="$CFLAGS_COMMON" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DDFA_XTRA="$work/showsaver.dfa" \
  -DZLIB_INCLUDE_DIR="$OUT/include" -DZLIB_LIBRARY="$OUT/lib/libz.a" >"$work/png.log" 2>&1 ||
  { cat "$work/png.log" >&2; exit 1; }
cmake --build "$work/png-build" --target png_static -j"$JOBS" >>"$work/png.log" 2>&1 ||
  { cat "$work/png.log" >&2; exit 1; }
cp "$work/png-build/libpng16.a" "$OUT/lib/"
cp "$png_src/png.h" "$png_src/pngconf.h" "$work/png-build/pnglibconf.h" "$OUT/include/"

# ---- libjpeg-turbo: 8-bit, Huffman only, decoder and encoder ---------------------------------------
echo "build-mingw-libs: libjpeg-turbo (simd=$SIMD)"
# Link-time trimming: the listed references in a module are renamed (a header forced in at its top)
# to stubs, so the code behind them is never linked. The runtime decodes with the default methods
# (integer IDCT, fancy upsampling, no colour quantisation; scaled decoding at 1/2, 1/4, 1/8) and
# encodes progressively only. A stub that is reached after all fails with JERR_NOT_COMPILED.
#   fail:NAME  the call ends in the library's error exit    zero:NAME  "no such SIMD routine"
#   noop:NAME  never called (its selection test says no)
trim() {  # trim FILE SPEC...
  local file=$1; shift
  local spec name
  for spec in "$@"; do
    name=${spec#*:}
    echo "#define $name ss_trim_$name" >> "$jpeg_src/ss_trim_${file%.c}.h"
    case $spec in
      fail:*) echo "void ss_trim_$name(j_common_ptr c) { Fail(c); }" >> "$work/ss_trim.c" ;;
      zero:*) echo "int ss_trim_$name(void) { return 0; }" >> "$work/ss_trim.c" ;;
      noop:*) echo "void ss_trim_$name(void) {}" >> "$work/ss_trim.c" ;;
    esac
  done
  grep -q "ss_trim_${file%.c}.h" "$jpeg_src/$file" || sed -i "1i #include \"ss_trim_${file%.c}.h\"" "$jpeg_src/$file"
}
cat > "$work/ss_trim.c" <<'EOC'
#include <stdio.h>
#include "jpeglib.h"
#include "jerror.h"
static void Fail(j_common_ptr c) { c->err->msg_code = JERR_NOT_COMPILED; c->err->error_exit(c); }
EOC
trim jcinit.c fail:jinit_huff_encoder   # baseline Huffman: the runtime writes progressive JPEG only
trim jdmaster.c fail:jinit_merged_upsampler fail:jinit_1pass_quantizer fail:jinit_2pass_quantizer
odd_idcts=""
for n in 3x3 5x5 6x6 7x7 9x9 10x10 11x11 12x12 13x13 14x14 15x15 16x16; do odd_idcts+=" fail:jpeg_idct_$n"; done
trim jddctmgr.c fail:jpeg_idct_ifast fail:jpeg_idct_float $odd_idcts \
  zero:jsimd_can_idct_ifast zero:jsimd_can_idct_float zero:jsimd_can_idct_6x6 zero:jsimd_can_idct_12x12 \
  noop:jsimd_idct_ifast noop:jsimd_idct_float noop:jsimd_idct_6x6 noop:jsimd_idct_12x12
trim jcdctmgr.c noop:jpeg_fdct_ifast noop:jpeg_fdct_float
if [ "$SIMD" = 1 ]; then
  # Decoder-side SIMD only: the encoder's SIMD (colour conversion, downsampling, forward DCTs,
  # quantisation, Huffman) costs about 150 KB and only speeds up the one wallpaper snapshot.
  trim jccolor.c zero:jsimd_can_rgb_ycc zero:jsimd_can_rgb_gray zero:jsimd_c_can_null_convert \
    noop:jsimd_rgb_ycc_convert noop:jsimd_rgb_gray_convert noop:jsimd_c_null_convert
  trim jcdctmgr.c zero:jsimd_can_convsamp zero:jsimd_can_convsamp_float zero:jsimd_can_fdct_float \
    zero:jsimd_can_fdct_ifast zero:jsimd_can_fdct_islow zero:jsimd_can_quantize zero:jsimd_can_quantize_float \
    noop:jsimd_convsamp noop:jsimd_convsamp_float noop:jsimd_fdct_float noop:jsimd_fdct_ifast \
    noop:jsimd_fdct_islow noop:jsimd_quantize noop:jsimd_quantize_float
  trim jchuff.c zero:jsimd_can_huff_encode_one_block noop:jsimd_huff_encode_one_block
  trim jcphuff.c zero:jsimd_can_encode_mcu_AC_first_prepare zero:jsimd_can_encode_mcu_AC_refine_prepare \
    noop:jsimd_encode_mcu_AC_first_prepare noop:jsimd_encode_mcu_AC_refine_prepare
  trim jcsample.c zero:jsimd_can_h2v1_downsample zero:jsimd_can_h2v2_downsample \
    zero:jsimd_can_h2v2_smooth_downsample noop:jsimd_h2v1_downsample noop:jsimd_h2v2_downsample \
    noop:jsimd_h2v2_smooth_downsample
fi
cmake -S "$jpeg_src" -B "$work/jpeg-build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_C_FLAGS="$CFLAGS_COMMON -DUSE_CLZ_INTRINSIC -DNO_GETENV" \
  -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_TURBOJPEG=0 -DWITH_ARITH_DEC=0 -DWITH_ARITH_ENC=0 -DWITH_12BIT=0 \
  -DWITH_SIMD="$SIMD" -DREQUIRE_SIMD="$SIMD" -DCMAKE_ASM_NASM_COMPILER=nasm -DCMAKE_INSTALL_PREFIX="$OUT" >"$work/jpeg.log" 2>&1 ||
  { cat "$work/jpeg.log" >&2; exit 1; }
cmake --build "$work/jpeg-build" --target jpeg-static -j"$JOBS" >>"$work/jpeg.log" 2>&1 ||
  { cat "$work/jpeg.log" >&2; exit 1; }
cp "$work/jpeg-build/libjpeg.a" "$OUT/lib/"
$CC $CFLAGS_COMMON -I"$jpeg_src" -I"$work/jpeg-build" -c "$work/ss_trim.c" -o "$work/ss_trim.o"
$AR rs "$OUT/lib/libjpeg.a" "$work/ss_trim.o"
cp "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" "$work/jpeg-build/jconfig.h" "$OUT/include/"

echo "$config" > "$OUT/.done"
echo "build-mingw-libs: done in $((SECONDS - start)) s -> $OUT"
ls -l "$OUT/lib"
