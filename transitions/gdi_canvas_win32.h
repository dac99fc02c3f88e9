// The EffectCanvas of the real screen: block transfers with GDI from the engine's memory DCs onto
// the screen DC, frame waits through the scene thread's calibrated wait; the pixel effects through
// 32-bit sections made once per effect, each frame put with one BitBlt and presented. Releases its
// snapshot, fade and morph sections on every path (destructor).
#pragma once
#include <windows.h>

#include "framework/present_win32.h"
#include "transitions/effect_canvas.h"

// A 32-bit top-down section selected into its own memory DC; Free (or the destructor) deletes both.
struct DibBlock {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  BYTE* bits = nullptr;
  int width = 0, height = 0;

  bool Make(HDC ref, int w, int h);  // false (and nothing kept) on any failure
  void Free();
  DibBlock() = default;
  ~DibBlock() { Free(); }
  DibBlock(const DibBlock&) = delete;
  DibBlock& operator=(const DibBlock&) = delete;
};

// Fill (0, 0, w, h) of work with brush (if any), then copy w x h of picture from (sx, sy) with rop.
void ComposeOnWork(HDC work, HDC picture, HBRUSH brush, DWORD rop, int w, int h, int sx, int sy);

// Thrown by the GdiCanvas once a stop is seen, from its drawing calls and waits; the engine catches
// it, so that what remains of a stopped effect (millions of transfers for some at full screen)
// costs nothing. Every resource an effect holds is released by a destructor on the way.
struct EffectStopped {};

class GdiCanvas : public EffectCanvas {
public:
  GdiCanvas(HDC screen, HDC work, HDC picture, EffectClock& clock)
      : screen(screen), work(work), picture(picture), clock(clock) {}
  ~GdiCanvas() override;
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  void Compose(int w, int h, int sx, int sy) override;
  void Draw(int x, int y, int w, int h, int sx, int sy) override;
  void TakeSnapshot(int w, int h) override;
  void DrawFromSnapshot(int x, int y, int w, int h, int sx, int sy) override;
  void ReleaseSnapshot() override;
  void FillBlack(int x, int y, int w, int h) override;
  void FrameWait(int speed, double scale) override;
  bool StopRequested() override;
  DWORD TickCount() override { return GetTickCount(); }
  void Sleep(DWORD ms) override;
  bool BeginMorph(int w, int h, MorphBits& bits) override;
  void PutMorph() override;
  void EndMorph() override;
  bool BeginFade(FadeBits& bits) override;
  void PutFade() override;
  void EndFade() override;

  HBRUSH brush = nullptr;          // Compose's background
  DWORD rop = SRCCOPY;             // Compose's raster operation
  HBITMAP pictureBitmap = nullptr; // the fades' source; none makes BeginFade fail

private:
  void EndIfStopped() {
    if (StopRequested()) throw EffectStopped();
  }

  HDC screen, work, picture;
  EffectClock& clock;
  bool stopped = false;
  HDC snapDC = nullptr;
  HBITMAP snapBitmap = nullptr;
  HGDIOBJ snapOld = nullptr;
  BITMAPINFOHEADER fadeInfo = {};
  HBITMAP fadeOutput = nullptr, fadeSource = nullptr;
  HDC fadeDC = nullptr;  // holds fadeOutput
  HGDIOBJ fadeOld = nullptr;
  DibBlock morphCurrent, morphTarget;
  DWORD putFrames = 0, putLevels = 0, putStart = 0, lastFirstPixel = 0;  // for the test log
  DWORD transfers = 0, waits = 0, drawStart = 0;  // the block transfers, for the test log
  void* fadeOutputBits = nullptr;
  int fadeRows = 0;
};
