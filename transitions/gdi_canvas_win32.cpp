/*
 * Puts effects on a screen DC with GDI. Blocks go straight from the work DC or the snapshot, while
 * morphs and fades are stepped in the memory of DIB sections and then copied over whole. Draws,
 * puts and waits first call EndIfStopped, so a stop can cut an effect short between any two of
 * them. For that reason the GDI objects are kept in members: each Begin or snapshot releases what
 * an earlier one left, and the destructor releases the rest.
 */
#include "transitions/gdi_canvas_win32.h"
#include <string.h>

#include "framework/testlog_win32.h"

// For the screen benchmarks: what a pixel effect put on the screen, as "fade: N frames, L levels
// in T ms" or "morph: N frames in T ms" (levels: changes of the section's first pixel).
static void LogEffectFrames(const char* prefix, DWORD frames, DWORD levels, DWORD startTick, bool withLevels) {
  if (!TestLogEnabled()) return;
  // wsprintfA does not know the buffer's size: three numbers of up to 10 digits and the words need
  // 54 bytes at most.
  char text[80];
  // Unsigned subtraction stays right when the tick count wraps past zero between the two readings.
  const unsigned long ms = (unsigned long)(GetTickCount() - startTick);
  if (withLevels)
    wsprintfA(text, "%lu frames, %lu levels in %lu ms", (unsigned long)frames, (unsigned long)levels, ms);
  else
    wsprintfA(text, "%lu frames in %lu ms", (unsigned long)frames, ms);
  TestLogAppend(prefix, text);
}

// A top-down 32-bit section selected into its own memory DC: the morph's pixels, stepped in place
// and put on the screen with one BitBlt (a 32-bit section is what Wine copies fastest).
bool DibBlock::Make(HDC ref, int w, int h) {
  Free();
  if (w <= 0 || h <= 0) return false;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height makes the section top-down, with the picture's first row first in memory.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* p = nullptr;
  bitmap = CreateDIBSection(ref, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  if (!bitmap) return false;
  dc = CreateCompatibleDC(ref);
  if (!dc) {
    Free();
    return false;
  }
  old = SelectObject(dc, bitmap);
  bits = (BYTE*)p;
  width = w;
  height = h;
  return true;
}

void DibBlock::Free() {
  if (dc) {
    // The old object goes back first, because a bitmap cannot be deleted while it is selected into
    // a DC.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  if (bitmap) DeleteObject(bitmap);
  dc = nullptr;
  bitmap = nullptr;
  old = nullptr;
  bits = nullptr;
  width = height = 0;
}

GdiCanvas::~GdiCanvas() {
  // drawStart is set by the first Draw, so without transfers there is no time to report.
  if (transfers && TestLogEnabled()) {
    char text[96];
    wsprintfA(text, "%lu transfers, %lu waits in %lu ms", (unsigned long)transfers, (unsigned long)waits,
              (unsigned long)(GetTickCount() - drawStart));
    TestLogAppend("blocks: ", text);
  }
  ReleaseSnapshot();
  EndFade();
  EndMorph();
}

// Latched: once the stop is seen, nothing more reaches the screen.
bool GdiCanvas::StopRequested() {
  if (!stopped && clock.StopRequested()) stopped = true;
  return stopped;
}

void ComposeOnWork(HDC work, HDC picture, HBRUSH brush, DWORD rop, int w, int h, int sx, int sy) {
  RECT r = {0, 0, w, h};
  // With no brush the fill is skipped, and the raster operation works on whatever the work picture
  // already held.
  if (brush) FillRect(work, &r, brush);
  BitBlt(work, 0, 0, w, h, picture, sx, sy, rop);
}

void GdiCanvas::Compose(int w, int h, int sx, int sy) {
  ComposeOnWork(work, picture, brush, rop, w, h, sx, sy);
}

void GdiCanvas::Draw(int x, int y, int w, int h, int sx, int sy) {
  EndIfStopped();
  if (!transfers++) drawStart = GetTickCount();
  BitBlt(screen, originX + x, originY + y, w, h, work, sx, sy, SRCCOPY);
}

void GdiCanvas::TakeSnapshot(int w, int h) {
  ReleaseSnapshot();
  EndIfStopped();
  snapDC = CreateCompatibleDC(screen);
  snapBitmap = CreateCompatibleBitmap(screen, w, h);
  snapOld = SelectObject(snapDC, snapBitmap);
  BitBlt(snapDC, 0, 0, w, h, screen, originX, originY, SRCCOPY);
}

void GdiCanvas::DrawFromSnapshot(int x, int y, int w, int h, int sx, int sy) {
  EndIfStopped();
  // Without a snapshot the call draws nothing, so the old picture's blocks are simply left out.
  if (!snapDC) return;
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
  EndIfStopped();
  RECT r = {originX + x, originY + y, originX + x + w, originY + y + h};
  // Made after EndIfStopped, since this brush is a local that the destructor would not free.
  HBRUSH black = CreateSolidBrush(0);
  FillRect(screen, &r, black);
  DeleteObject(black);
}

void GdiCanvas::FrameWait(int speed, double scale) {
  EndIfStopped();
  ++waits;
  // A larger speed leaves less to wait: speed 400 at scale 1000 gives (1000 - 400) x 10
  // microseconds, or 6 ms.
  clock.CalibratedWait((DWORD)speed, scale);
}

void GdiCanvas::Sleep(DWORD ms) {
  EndIfStopped();
  SleepPresenting(ms);
}

bool GdiCanvas::BeginMorph(int w, int h, MorphBits& bits) {
  EndMorph();
  EndIfStopped();
  if (!morphCurrent.Make(screen, w, h) || !morphTarget.Make(screen, w, h)) {
    EndMorph();
    return false;
  }
  BitBlt(morphCurrent.dc, 0, 0, w, h, screen, originX, originY, SRCCOPY);
  BitBlt(morphTarget.dc, 0, 0, w, h, work, 0, 0, SRCCOPY);
  // GDI may batch its calls; the flush makes sure both copies have landed before the bytes are
  // touched directly.
  GdiFlush();
  putFrames = 0;
  putStart = GetTickCount();
  bits.size = (DWORD)w * h * 4;
  // What a transfer leaves in the unused byte is not defined; equal bytes there end the morph on time.
  for (DWORD i = 3; i < bits.size; i += 4) morphCurrent.bits[i] = morphTarget.bits[i] = 0;
  bits.current = morphCurrent.bits;
  bits.target = morphTarget.bits;
  return true;
}

void GdiCanvas::PutMorph() {
  EndIfStopped();
  if (!morphCurrent.dc) return;
  GdiFlush();
  BitBlt(screen, originX, originY, morphCurrent.width, morphCurrent.height, morphCurrent.dc, 0, 0, SRCCOPY);
  ++putFrames;
}

void GdiCanvas::EndMorph() {
  if (morphCurrent.dc) LogEffectFrames("morph: ", putFrames, 0, putStart, false);
  morphCurrent.Free();
  morphTarget.Free();
}

// Limit on a fade section: a bitmap no screen would show, and 32-bit byte counts stay exact.
static const LONG kMaxFadeSide = 32767;
static const DWORD kMaxFadeBytes = 1u << 28;

bool GdiCanvas::BeginFade(FadeBits& bits) {
  EndFade();
  EndIfStopped();
  if (!pictureBitmap) return false;
  memset(&fadeInfo, 0, sizeof fadeInfo);
  fadeInfo.biSize = sizeof(BITMAPINFOHEADER);
  // With a count of 0 and no buffer, GetDIBits only fills in the header, which gives the size
  // without reading pixels.
  fadeInfo.biBitCount = 0;  // asks for the bitmap's format only
  if (!GetDIBits(screen, pictureBitmap, 0, 0, nullptr, (BITMAPINFO*)&fadeInfo, DIB_RGB_COLORS))
    return false;
  // A top-down bitmap may report a negative height; the sections below are bottom-up, so only its
  // magnitude counts.
  const LONG w = fadeInfo.biWidth, h = fadeInfo.biHeight < 0 ? -fadeInfo.biHeight : fadeInfo.biHeight;
  if (w <= 0 || h <= 0 || w > kMaxFadeSide || h > kMaxFadeSide) return false;
  const DWORD stride = (DWORD)w * 4;
  // Dividing the limit avoids a product that could overflow 32 bits. At the widest stride, 131068,
  // 2048 rows pass (the quotient is 131072) and 2049 do not.
  if (stride > kMaxFadeBytes / (DWORD)h) return false;
  fadeInfo.biHeight = h;
  fadeInfo.biPlanes = 1;
  fadeInfo.biBitCount = 32;
  fadeInfo.biCompression = BI_RGB;
  fadeInfo.biSizeImage = stride * h;
  fadeInfo.biClrUsed = fadeInfo.biClrImportant = 0;
  void* sourceBits = nullptr;
  fadeOutput = CreateDIBSection(screen, (BITMAPINFO*)&fadeInfo, DIB_RGB_COLORS, &fadeOutputBits, nullptr, 0);
  if (!fadeOutput) return false;
  fadeDC = CreateCompatibleDC(screen);
  if (!fadeDC) {
    EndFade();
    return false;
  }
  fadeOld = SelectObject(fadeDC, fadeOutput);
  fadeSource = CreateDIBSection(screen, (BITMAPINFO*)&fadeInfo, DIB_RGB_COLORS, &sourceBits, nullptr, 0);
  if (!fadeSource) {
    EndFade();
    return false;
  }
  // May read fewer rows than h; PutFade then shows only the rows that were read.
  fadeRows = GetDIBits(screen, pictureBitmap, 0, h, sourceBits, (BITMAPINFO*)&fadeInfo, DIB_RGB_COLORS);
  putFrames = putLevels = 0;
  // No pixel masked to 24 bits can equal this, so the first frame counts as a new level.
  lastFirstPixel = 0xFFFFFFFFu;
  putStart = GetTickCount();
  bits.source = (const BYTE*)sourceBits;
  bits.output = (BYTE*)fadeOutputBits;
  bits.size = fadeInfo.biSizeImage;
  bits.width = w;
  bits.height = h;
  bits.rows = fadeRows;
  return true;
}

// One BitBlt of the output section, then the wait through which Wine shows it.
void GdiCanvas::PutFade() {
  EndIfStopped();
  if (!fadeDC) return;
  GdiFlush();
  // In a bottom-up section the rows read first are the lowest ones in the DC: with 478 of 480 rows
  // the copy starts at y = 2, skipping the two that were not filled.
  BitBlt(screen, originX, originY, fadeInfo.biWidth, fadeRows, fadeDC, 0, fadeInfo.biHeight - fadeRows, SRCCOPY);
  PresentDrawing();
  ++putFrames;
  const DWORD first = *(const DWORD*)fadeOutputBits & 0xFFFFFFu;
  putLevels += first != lastFirstPixel;
  lastFirstPixel = first;
}

void GdiCanvas::EndFade() {
  // Logged before the cleanup; the DC doubles as the sign that a fade is open, so a second EndFade
  // logs and frees nothing.
  if (fadeDC) LogEffectFrames("fade: ", putFrames, putLevels, putStart, true);
  if (fadeDC) {
    SelectObject(fadeDC, fadeOld);
    DeleteDC(fadeDC);
  }
  if (fadeOutput) DeleteObject(fadeOutput);
  // The source section was never selected into a DC, so it can be deleted directly.
  if (fadeSource) DeleteObject(fadeSource);
  fadeDC = nullptr;
  fadeOld = nullptr;
  fadeOutput = fadeSource = nullptr;
  fadeOutputBits = nullptr;
  fadeRows = 0;
}
