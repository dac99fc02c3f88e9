#include "transitions/gdi_canvas_win32.h"
#include <string.h>

namespace {

// A top-down 24-bit section selected into its own memory DC, for the pixel reads and writes.
struct DibBlock {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  BYTE* bits = nullptr;
  int stride = 0;

  bool Make(HDC ref, int w, int h) {
    if (w <= 0 || h <= 0) return false;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bitmap = CreateDIBSection(ref, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    if (!bitmap) return false;
    dc = CreateCompatibleDC(ref);
    old = SelectObject(dc, bitmap);
    bits = (BYTE*)p;
    stride = (w * 3 + 3) & ~3;
    return true;
  }
  ~DibBlock() {
    if (dc) {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
  }
};

// Section rows are blue-green-red; the packed buffers are red-green-blue.
void SwapRow(BYTE* to, const BYTE* from, int w) {
  for (int x = 0; x < w; ++x, to += 3, from += 3) {
    to[0] = from[2];
    to[1] = from[1];
    to[2] = from[0];
  }
}

}  // namespace

GdiCanvas::~GdiCanvas() {
  ReleaseSnapshot();
  EndFade();
}

void ComposeOnWork(HDC work, HDC picture, HBRUSH brush, DWORD rop, int w, int h, int sx, int sy) {
  RECT r = {0, 0, w, h};
  if (brush) FillRect(work, &r, brush);
  BitBlt(work, 0, 0, w, h, picture, sx, sy, rop);
}

void GdiCanvas::Compose(int w, int h, int sx, int sy) {
  ComposeOnWork(work, picture, brush, rop, w, h, sx, sy);
}

void GdiCanvas::Draw(int x, int y, int w, int h, int sx, int sy) {
  BitBlt(screen, originX + x, originY + y, w, h, work, sx, sy, SRCCOPY);
}

void GdiCanvas::TakeSnapshot(int w, int h) {
  ReleaseSnapshot();
  snapDC = CreateCompatibleDC(screen);
  snapBitmap = CreateCompatibleBitmap(screen, w, h);
  snapOld = SelectObject(snapDC, snapBitmap);
  BitBlt(snapDC, 0, 0, w, h, screen, originX, originY, SRCCOPY);
}

void GdiCanvas::DrawFromSnapshot(int x, int y, int w, int h, int sx, int sy) {
  BitBlt(screen, originX + x, originY + y, w, h, snapDC, sx, sy, SRCCOPY);
}

void GdiCanvas::ReleaseSnapshot() {
  if (!snapDC) return;
  SelectObject(snapDC, snapOld);
  if (snapBitmap) DeleteObject(snapBitmap);
  DeleteDC(snapDC);
  snapDC = nullptr;
  snapBitmap = nullptr;
}

void GdiCanvas::FillBlack(int x, int y, int w, int h) {
  RECT r = {originX + x, originY + y, originX + x + w, originY + y + h};
  HBRUSH black = CreateSolidBrush(0);
  FillRect(screen, &r, black);
  DeleteObject(black);
}

void GdiCanvas::FrameWait(int speed, double scale) { clock.CalibratedWait((DWORD)speed, scale); }

bool GdiCanvas::ReadArea(HDC from, int x, int y, int w, int h, BYTE* rgb) {
  DibBlock d;
  if (!d.Make(screen, w, h)) return false;
  BitBlt(d.dc, 0, 0, w, h, from, x, y, SRCCOPY);
  GdiFlush();
  for (int r = 0; r < h; ++r) SwapRow(rgb + (size_t)r * w * 3, d.bits + (size_t)r * d.stride, w);
  return true;
}

bool GdiCanvas::ReadScreen(int w, int h, BYTE* rgb) { return ReadArea(screen, originX, originY, w, h, rgb); }

bool GdiCanvas::ReadWork(int w, int h, BYTE* rgb) { return ReadArea(work, 0, 0, w, h, rgb); }

void GdiCanvas::PutScreen(const BYTE* rgb, int w, int h) {
  DibBlock d;
  if (!d.Make(screen, w, h)) return;
  for (int r = 0; r < h; ++r) SwapRow(d.bits + (size_t)r * d.stride, rgb + (size_t)r * w * 3, w);
  BitBlt(screen, originX, originY, w, h, d.dc, 0, 0, SRCCOPY);
}

// Limit on a fade section: a bitmap no screen would show, and 32-bit byte counts stay exact.
static const LONG kMaxFadeSide = 32767;
static const DWORD kMaxFadeBytes = 1u << 28;

bool GdiCanvas::BeginFade(FadeBits& bits) {
  EndFade();
  if (!pictureBitmap) return false;
  memset(&fadeInfo, 0, sizeof fadeInfo);
  fadeInfo.biSize = sizeof(BITMAPINFOHEADER);
  fadeInfo.biBitCount = 0;  // asks for the bitmap's format only
  if (!GetDIBits(screen, pictureBitmap, 0, 0, nullptr, (BITMAPINFO*)&fadeInfo, DIB_RGB_COLORS))
    return false;
  const LONG w = fadeInfo.biWidth, h = fadeInfo.biHeight < 0 ? -fadeInfo.biHeight : fadeInfo.biHeight;
  if (w <= 0 || h <= 0 || w > kMaxFadeSide || h > kMaxFadeSide) return false;
  const DWORD stride = (DWORD)((w * 24 + 31) / 8) & ~3u;
  if (stride > kMaxFadeBytes / (DWORD)h) return false;
  fadeInfo.biHeight = h;
  fadeInfo.biPlanes = 1;
  fadeInfo.biBitCount = 24;
  fadeInfo.biCompression = BI_RGB;
  fadeInfo.biSizeImage = stride * h;
  fadeInfo.biClrUsed = fadeInfo.biClrImportant = 0;
  void* sourceBits = nullptr;
  fadeOutput = CreateDIBSection(screen, (BITMAPINFO*)&fadeInfo, DIB_RGB_COLORS, &fadeOutputBits, nullptr, 0);
  if (!fadeOutput) return false;
  fadeSource = CreateDIBSection(screen, (BITMAPINFO*)&fadeInfo, DIB_RGB_COLORS, &sourceBits, nullptr, 0);
  if (!fadeSource) {
    EndFade();
    return false;
  }
  fadeRows = GetDIBits(screen, pictureBitmap, 0, h, sourceBits, (BITMAPINFO*)&fadeInfo, DIB_RGB_COLORS);
  bits.source = (const BYTE*)sourceBits;
  bits.output = (BYTE*)fadeOutputBits;
  bits.size = fadeInfo.biSizeImage;
  bits.width = w;
  bits.height = h;
  bits.rows = fadeRows;
  return true;
}

void GdiCanvas::PutFade() {
  if (!fadeOutput) return;
  GdiFlush();
  SetDIBitsToDevice(screen, originX, originY, fadeInfo.biWidth, fadeRows, 0, 0, 0, fadeRows,
                    fadeOutputBits, (BITMAPINFO*)&fadeInfo, DIB_RGB_COLORS);
}

void GdiCanvas::EndFade() {
  if (fadeOutput) DeleteObject(fadeOutput);
  if (fadeSource) DeleteObject(fadeSource);
  fadeOutput = fadeSource = nullptr;
  fadeOutputBits = nullptr;
  fadeRows = 0;
}
