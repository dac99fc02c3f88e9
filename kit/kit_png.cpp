// PNG files through libpng. Only features of a read-only libpng with SEQUENTIAL_READ, SETJMP,
// USER_LIMITS, BENIGN_ERRORS, READ_EXPAND, READ_tRNS, READ_STRIP_16_TO_8, READ_GRAY_TO_RGB,
// READ_STRIP_ALPHA and READ_BGR are used; interlaced files are put together here, so libpng's
// interlace handling is not needed. libpng's errors arrive by longjmp: no object with a destructor
// lives across a libpng call.
#include <png.h>
#include <stdlib.h>
#include <string.h>
#include "kit/kit_alloc.h"
#include "kit/kit_error.h"
#include "kit/kit_limits.h"
#include "kit/kit_readers.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size, pos;
};

void OnRead(png_structp png, png_bytep out, png_size_t count)
{
  Input* in = (Input*)png_get_io_ptr(png);
  if (count > in->size - in->pos) png_error(png, "truncated");
  memcpy(out, in->data + in->pos, count);
  in->pos += count;
}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Adam7: where each pass starts and how far it steps, in columns and rows.
const int kStartX[7] = {0, 4, 0, 2, 0, 1, 0};
const int kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
const int kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
const int kStepY[7] = {8, 8, 8, 4, 4, 2, 2};

int PassCount(int size, int start, int step) { return size > start ? (size - start + step - 1) / step : 0; }

}  // namespace

uint8_t* KitReadPng(KitSource* source, int* width, int* height)
{
  *width = *height = 0;
  Input in = {source->data + source->pos, source->size - source->pos, 0};
  if (in.size < 8 || png_sig_cmp((png_const_bytep)in.data, 0, 8) != 0) {
    KitSetError(KitErrorCorrupt);
    return nullptr;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    KitSetError(KitErrorNoMemory);
    return nullptr;
  }
  uint8_t* volatile out = nullptr;
  uint8_t* volatile passRow = nullptr;
  volatile KitError code = KitErrorCorrupt;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    KitFree(out);
    free(passRow);
    KitSetError(code);
    return nullptr;
  }
#ifdef PNG_SET_USER_LIMITS_SUPPORTED
  png_set_user_limits(png, png_uint_32(kKitMaxSide), png_uint_32(kKitMaxSide));
  png_set_chunk_malloc_max(png, kKitMaxPngChunk);
#endif
  png_set_read_fn(png, &in, OnRead);
  png_read_info(png, info);
  png_uint_32 w32, h32;
  int depth, colourType, interlace;
  png_get_IHDR(png, info, &w32, &h32, &depth, &colourType, &interlace, nullptr, nullptr);
  if (!KitSizeValid(w32, h32)) {
    code = KitErrorTooLarge;
    png_longjmp(png, 1);
  }
  int w = int(w32), h = int(h32);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  if (depth == 16) png_set_strip_16(png);
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  png_set_strip_alpha(png);  // the picture keeps its stored colours
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(w) * 3) {
    code = KitErrorFormat;
    png_longjmp(png, 1);
  }
  out = KitAllocRgb(w, h);
  if (!out) {
    code = KitErrorNoMemory;
    png_longjmp(png, 1);
  }
  if (interlace == PNG_INTERLACE_NONE) {
    for (int y = 0; y < h; ++y) png_read_row(png, out + size_t(y) * w * 3, nullptr);
  } else {
    // Without interlace handling libpng hands out each pass's rows as a small picture of its own.
    passRow = (uint8_t*)malloc(size_t(w) * 3);
    if (!passRow) {
      code = KitErrorNoMemory;
      png_longjmp(png, 1);
    }
    for (int pass = 0; pass < 7; ++pass) {
      int cols = PassCount(w, kStartX[pass], kStepX[pass]), rows = PassCount(h, kStartY[pass], kStepY[pass]);
      if (!cols || !rows) continue;
      for (int r = 0; r < rows; ++r) {
        png_read_row(png, passRow, nullptr);
        uint8_t* d = out + (size_t(kStartY[pass] + r * kStepY[pass]) * w + kStartX[pass]) * 3;
        for (int c = 0; c < cols; ++c, d += kStepX[pass] * 3) memcpy(d, passRow + c * 3, 3);
      }
    }
    free(passRow);
    passRow = nullptr;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  *width = w;
  *height = h;
  return out;
}
