// The drawing interface the effects are written against. One implementation draws with GDI on the
// screen DC (gdi_canvas_win32), one records every call (effect_recorder), one draws into in-memory
// pixel buffers (software_canvas). Coordinates of the screen side are relative to the origin: the
// screen position of the picture's top-left corner, set by the engine before an effect starts.
#pragma once
#include "framework/wintypes.h"

// What the scene thread lends an effect: its calibrated wait and its stop event.
class EffectClock {
public:
  // Busy wait of (scale - count) x 10 microseconds; returns at once while a stop is requested.
  virtual void CalibratedWait(DWORD count, const double& scale) = 0;
  // The stop event, tested with a zero time-out.
  virtual BOOL StopRequested() = 0;

protected:
  ~EffectClock() {}
};

// The picture bitmap as two 24-bit bottom-up device-independent sections of the same format:
// the fades read source and write output, then put output on the screen.
struct FadeBits {
  const BYTE* source = nullptr;
  BYTE* output = nullptr;
  DWORD size = 0;  // stride * height bytes in each section, row padding included
  int width = 0;   // as reported for the picture bitmap
  int height = 0;
  int rows = 0;    // rows actually read into source
};

const double kFrameScale = 1000.0;  // the scale of an ordinary frame wait

class EffectCanvas {
public:
  virtual ~EffectCanvas() {}

  // The engine's preparation: fill (0, 0, w, h) of the work picture with the background and copy
  // w x h of the picture from (sx, sy) onto it with the engine's raster operation.
  virtual void Compose(int w, int h, int sx, int sy) = 0;

  // w x h from the work picture at (sx, sy) to the screen at origin + (x, y), SRCCOPY.
  virtual void Draw(int x, int y, int w, int h, int sx, int sy) = 0;
  // Copy the w x h screen area at the origin into a snapshot (the old picture), replacing any.
  virtual void TakeSnapshot(int w, int h) = 0;
  // As Draw, from the snapshot.
  virtual void DrawFromSnapshot(int x, int y, int w, int h, int sx, int sy) = 0;
  virtual void ReleaseSnapshot() = 0;
  // Solid black over (x, y, w, h) at the origin.
  virtual void FillBlack(int x, int y, int w, int h) = 0;

  // One pause between frames; the larger the speed, the shorter. Returns at once during a stop.
  virtual void FrameWait(int speed, double scale = kFrameScale) = 0;
  virtual bool StopRequested() = 0;
  // The system tick count in milliseconds, and a sleep, for the clock-paced fades.
  virtual DWORD TickCount() = 0;
  virtual void Sleep(DWORD ms) = 0;

  // Packed RGB pixels, 3 bytes each, rows top to bottom without padding; rgb holds w * h * 3 bytes.
  // Read w x h of the screen at the origin, or of the work picture at (0, 0); false if no buffer.
  virtual bool ReadScreen(int w, int h, BYTE* rgb) = 0;
  virtual bool ReadWork(int w, int h, BYTE* rgb) = 0;
  virtual void PutScreen(const BYTE* rgb, int w, int h) = 0;  // to the screen at the origin

  // Make both fade sections from the picture bitmap; false (and nothing kept) on any failure.
  virtual bool BeginFade(FadeBits& bits) = 0;
  virtual void PutFade() = 0;  // output section to the screen at the origin: width x rows
  virtual void EndFade() = 0;  // delete both sections

  int originX = 0;
  int originY = 0;
};
