// The Linux stand-in for bitmaps: a pixel block of its own. There are no device contexts.
#include "kit/kit_bitmap.h"
#include "kit/kit_alloc.h"
#include "kit/kit_error.h"
#include <string.h>

// The struct and its pixels are two separate kit blocks. The bitmap owns rgb, which holds width *
// height * 3 bytes: 24 for a 4 x 2 bitmap.
struct HBITMAP__ {
  int width, height;
  uint8_t* rgb;
};

HBITMAP KitRgbToBitmap(const uint8_t* rgb, int width, int height, HDC)
{
  if (!rgb || width <= 0 || height <= 0) {
    KitSetError(KitErrorArgument);
    return nullptr;
  }
  HBITMAP bitmap = (HBITMAP)KitAlloc(sizeof(HBITMAP__));
  uint8_t* copy = bitmap ? KitAllocRgb(width, height) : nullptr;
  // A null copy means that either allocation failed, so one test covers both; KitFree ignores the
  // null bitmap in the first case.
  if (!copy) {
    KitFree(bitmap);
    return nullptr;
  }
  memcpy(copy, rgb, size_t(width) * height * 3);
  *bitmap = HBITMAP__{width, height, copy};
  return bitmap;
}

uint8_t* KitBitmapToRgb(HBITMAP bitmap, int* width, int* height, HDC)
{
  if (!bitmap) {
    KitSetError(KitErrorArgument);
    return nullptr;
  }
  // The caller gets its own copy, which outlives the bitmap. The size is written only on success.
  uint8_t* rgb = KitAllocRgb(bitmap->width, bitmap->height);
  if (!rgb) return nullptr;
  memcpy(rgb, bitmap->rgb, size_t(bitmap->width) * bitmap->height * 3);
  *width = bitmap->width;
  *height = bitmap->height;
  return rgb;
}

uint8_t* KitDcToRgb(HDC, int, int, int, int)
{
  KitSetError(KitErrorDevice);
  return nullptr;
}

bool KitDrawRgbTransparent(HDC, const uint8_t*, int, int, int, int, COLORREF)
{
  KitSetError(KitErrorDevice);
  return false;
}

bool KitDrawRgb(HDC, const uint8_t*, int, int, int, int, int, int)
{
  KitSetError(KitErrorDevice);
  return false;
}

void KitDeleteBitmap(HBITMAP bitmap)
{
  if (!bitmap) return;
  // The pixels go first, because the pointer to them lives in the struct.
  KitFree(bitmap->rgb);
  KitFree(bitmap);
}
