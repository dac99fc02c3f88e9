// The EffectCanvas of the real screen: block transfers with GDI from the engine's memory DCs onto
// the screen DC, frame waits through the scene thread's calibrated wait. Releases its snapshot and
// fade sections on every path (destructor).
#pragma once
#include <windows.h>

#include "framework/present_win32.h"
#include "transitions/effect_canvas.h"

// Fill (0, 0, w, h) of work with brush (if any), then copy w x h of picture from (sx, sy) with rop.
void ComposeOnWork(HDC work, HDC picture, HBRUSH brush, DWORD rop, int w, int h, int sx, int sy);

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
  bool StopRequested() override { return clock.StopRequested() != FALSE; }
  DWORD TickCount() override { return GetTickCount(); }
  void Sleep(DWORD ms) override { SleepPresenting(ms); }
  bool ReadScreen(int w, int h, BYTE* rgb) override;
  bool ReadWork(int w, int h, BYTE* rgb) override;
  void PutScreen(const BYTE* rgb, int w, int h) override;
  bool BeginFade(FadeBits& bits) override;
  void PutFade() override;
  void EndFade() override;

  HBRUSH brush = nullptr;          // Compose's background
  DWORD rop = SRCCOPY;             // Compose's raster operation
  HBITMAP pictureBitmap = nullptr; // the fades' source; none makes BeginFade fail

private:
  bool ReadArea(HDC from, int x, int y, int w, int h, BYTE* rgb);

  HDC screen, work, picture;
  EffectClock& clock;
  HDC snapDC = nullptr;
  HBITMAP snapBitmap = nullptr;
  HGDIOBJ snapOld = nullptr;
  BITMAPINFOHEADER fadeInfo = {};
  HBITMAP fadeOutput = nullptr, fadeSource = nullptr;
  void* fadeOutputBits = nullptr;
  int fadeRows = 0;
};
