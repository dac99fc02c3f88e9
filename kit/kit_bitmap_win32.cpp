// GDI side of the kit: RGB buffers to and from device-dependent bitmaps through 24-bit DIBs.
#include "kit/kit_bitmap.h"
#include "kit/kit_alloc.h"
#include "kit/kit_error.h"
#include "kit/kit_limits.h"
#include <stdlib.h>

namespace {

// DIB rows are padded to a multiple of four bytes: width 5 needs 15 bytes and gets a stride of 16.
size_t DibStride(int width) { return (size_t(width) * 3 + 3) & ~size_t(3); }

void DibHeader(BITMAPINFO& info, int width, int height)
{
  // The fields left at zero, such as the image size and colour counts, may be zero for an
  // uncompressed 24-bit DIB.
  ZeroMemory(&info, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
}

// The buffer as a bottom-up BGR DIB with padded rows (free with free()), or null.
uint8_t* ToDib(const uint8_t* rgb, int width, int height)
{
  size_t stride = DibStride(width);
  uint8_t* dib = (uint8_t*)malloc(stride * size_t(height));
  if (!dib) {
    KitSetError(KitErrorNoMemory);
    return nullptr;
  }
  for (int y = 0; y < height; ++y) {
    // The DIB starts with the bottom row: with height 3, y = 0 reads source row 2. Each pixel also
    // swaps red and blue.
    const uint8_t* s = rgb + size_t(height - 1 - y) * width * 3;
    uint8_t* d = dib + stride * y;
    for (int x = 0; x < width; ++x, s += 3, d += 3) d[0] = s[2], d[1] = s[1], d[2] = s[0];
  }
  return dib;
}

// Reports a size outside the limits as KitErrorArgument, the same code as for a null buffer, not
// as KitErrorTooLarge.
bool ValidBuffer(const uint8_t* rgb, int width, int height)
{
  if (rgb && KitSizeValid(width, height)) return true;
  KitSetError(KitErrorArgument);
  return false;
}

}  // namespace

HBITMAP KitRgbToBitmap(const uint8_t* rgb, int width, int height, HDC dc)
{
  if (!ValidBuffer(rgb, width, height) || !dc) return nullptr;
  uint8_t* dib = ToDib(rgb, width, height);
  if (!dib) return nullptr;
  BITMAPINFO info;
  DibHeader(info, width, height);
  // The bitmap takes its colour format from dc, so SetDIBits converts the 24-bit rows, and a
  // display with fewer colours loses precision.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  if (bitmap && !SetDIBits(dc, bitmap, 0, UINT(height), dib, &info, DIB_RGB_COLORS)) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  free(dib);
  // Covers both a bitmap that could not be created and one that could not be filled.
  if (!bitmap) KitSetError(KitErrorDevice);
  return bitmap;
}

uint8_t* KitBitmapToRgb(HBITMAP bitmap, int* width, int* height, HDC dc)
{
  BITMAP bm;
  // The size comes from the bitmap itself, and is checked before it is used to compute any buffer
  // length.
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || !KitSizeValid(bm.bmWidth, bm.bmHeight)) {
    KitSetError(KitErrorArgument);
    return nullptr;
  }
  int w = bm.bmWidth, h = bm.bmHeight;
  size_t stride = DibStride(w);
  uint8_t* dib = (uint8_t*)malloc(stride * size_t(h));
  // Stays null if either allocation fails, so the later tests of rgb also cover dib.
  uint8_t* rgb = dib ? KitAllocRgb(w, h) : nullptr;
  // GetDIBits needs a device context even for a bitmap in memory; without one from the caller the
  // screen's is borrowed and released below.
  HDC screen = dc ? nullptr : GetDC(nullptr);
  BITMAPINFO info;
  DibHeader(info, w, h);
  // Anything but the full h lines counts as failure, so a partly filled buffer is not returned.
  if (rgb && GetDIBits(dc ? dc : screen, bitmap, 0, UINT(h), dib, &info, DIB_RGB_COLORS) == h) {
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = dib + stride * size_t(h - 1 - y);
      uint8_t* d = rgb + size_t(y) * w * 3;
      for (int x = 0; x < w; ++x, s += 3, d += 3) d[0] = s[2], d[1] = s[1], d[2] = s[0];
    }
    *width = w;
    *height = h;
  } else {
    // A null rgb at this point means memory ran out; otherwise GetDIBits failed.
    KitSetError(rgb ? KitErrorDevice : KitErrorNoMemory);
    KitFree(rgb);
    rgb = nullptr;
  }
  if (screen) ReleaseDC(nullptr, screen);
  free(dib);
  return rgb;
}

uint8_t* KitDcToRgb(HDC dc, int x, int y, int width, int height)
{
  if (!dc || !KitSizeValid(width, height)) {
    KitSetError(KitErrorArgument);
    return nullptr;
  }
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  uint8_t* rgb = nullptr;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BOOL copied = BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
    // The old bitmap must go back first: GetDIBits requires that the bitmap is not selected into a
    // device context, and DeleteObject fails on one that is.
    SelectObject(memory, old);
    int w, h;
    if (copied) rgb = KitBitmapToRgb(bitmap, &w, &h, dc);
    DeleteObject(bitmap);
  }
  if (memory) DeleteDC(memory);
  if (!rgb && KitLastError() == KitErrorNone) KitSetError(KitErrorDevice);
  return rgb;
}

bool KitDrawRgb(HDC dc, const uint8_t* rgb, int width, int height, int x, int y, int drawWidth, int drawHeight)
{
  if (!dc || !ValidBuffer(rgb, width, height)) return false;
  uint8_t* dib = ToDib(rgb, width, height);
  if (!dib) return false;
  BITMAPINFO info;
  DibHeader(info, width, height);
  int lines = StretchDIBits(dc, x, y, drawWidth, drawHeight, 0, 0, width, height, dib, &info, DIB_RGB_COLORS, SRCCOPY);
  free(dib);
  // StretchDIBits returns the number of lines copied; zero and GDI_ERROR are both treated as
  // failure.
  if (lines == 0 || lines == int(GDI_ERROR)) {
    KitSetError(KitErrorDevice);
    return false;
  }
  return true;
}

// Reads the covered area back, puts the non-key pixels in, and draws the area again: exact in any
// screen depth because the key is compared in the buffer, not on the device.
bool KitDrawRgbTransparent(HDC dc, const uint8_t* rgb, int width, int height, int x, int y, COLORREF key)
{
  if (!dc || !ValidBuffer(rgb, width, height)) return false;
  int caps = GetDeviceCaps(dc, RASTERCAPS);
  // Both bits must be set, since the method copies from the device and may do so with bitmaps
  // above 64 KB.
  if ((caps & (RC_BITBLT | RC_BITMAP64)) != (RC_BITBLT | RC_BITMAP64)) {
    KitSetError(KitErrorDevice);
    return false;
  }
  uint8_t* under = KitDcToRgb(dc, x, y, width, height);
  if (!under) return false;
  // From here under holds the finished picture: the old screen where rgb has the key colour, and
  // rgb elsewhere. It can be drawn as a plain rectangle at its own size.
  KitMergeTransparent(under, rgb, size_t(width) * height, key);
  bool drawn = KitDrawRgb(dc, under, width, height, x, y, width, height);
  KitFree(under);
  return drawn;
}

void KitDeleteBitmap(HBITMAP bitmap)
{
  if (bitmap) DeleteObject(bitmap);
}
