// An EffectCanvas over in-memory 24-bit RGB buffers: the screen (holding the old picture), the
// picture bitmap at its own size and the work picture that Compose builds. Transfers are clipped
// to both buffers; the parts of a transfer that reach outside its source are counted. For
// "every pixel drawn" checks, benchmarks and previews.
#pragma once
#include <vector>
#include "transitions/effect_canvas.h"

// Packed RGB, 3 bytes a pixel, rows top to bottom, no padding.
struct PixelBuffer {
  int width = 0, height = 0;
  std::vector<BYTE> rgb;

  bool Resize(int w, int h);  // false (buffer unchanged) beyond kMaxPixelBufferPixels
  void Fill(COLORREF colour);
  BYTE* At(int x, int y) { return &rgb[((size_t)y * width + x) * 3]; }
  const BYTE* At(int x, int y) const { return &rgb[((size_t)y * width + x) * 3]; }
  COLORREF Pixel(int x, int y) const { const BYTE* p = At(x, y); return RGB(p[0], p[1], p[2]); }
};

// 64 Mpixels (192 MB): far above any screen, well below what 32-bit sizes can express.
const int kMaxPixelBufferSide = 32767;
const long long kMaxPixelBufferPixels = 1LL << 26;

// Copies w x h from src at (sx, sy) to dst at (dx, dy), clipped to both; returns the number of
// requested pixels that lay outside src.
long long CopyPixels(PixelBuffer& dst, int dx, int dy, const PixelBuffer& src, int sx, int sy,
                     int w, int h);

class SoftwareCanvas : public EffectCanvas {
public:
  void Compose(int w, int h, int sx, int sy) override;
  void Draw(int x, int y, int w, int h, int sx, int sy) override;
  void TakeSnapshot(int w, int h) override;
  void DrawFromSnapshot(int x, int y, int w, int h, int sx, int sy) override;
  void ReleaseSnapshot() override;
  void FillBlack(int x, int y, int w, int h) override;
  void FrameWait(int speed, double scale) override;
  bool StopRequested() override { return stopRequested; }
  DWORD TickCount() override { return ticks; }
  void Sleep(DWORD ms) override { ticks += ms; }
  bool BeginMorph(int w, int h, MorphBits& bits) override;
  void PutMorph() override;
  void EndMorph() override;
  bool BeginFade(FadeBits& bits) override;
  void PutFade() override;
  void EndFade() override;

  PixelBuffer screen;   // the whole screen; the effect draws at the origin
  PixelBuffer picture;  // the picture bitmap at its own size
  PixelBuffer work;     // the composed picture, W x H after Compose
  COLORREF background = 0;
  bool stopRequested = false;
  DWORD ticks = 0;
  long long waits = 0;
  long long transfers = 0;
  long long outsidePixels = 0;  // requested from outside the work picture or the snapshot

private:
  PixelBuffer snapshot;
  std::vector<BYTE> fadeSource, fadeOutput;
  std::vector<BYTE> morphCurrent, morphTarget;
  int morphWidth = 0, morphHeight = 0;
  FadeBits fade;
};
