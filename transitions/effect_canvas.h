// The drawing interface the effects are written against. One implementation draws with GDI on the
// screen DC (gdi_canvas_win32), one records every call (effect_recorder), one draws into in-memory
// pixel buffers (software_canvas). Coordinates of the screen side are relative to the origin: the
// screen position of the picture's top-left corner, set by the engine before an effect starts.
#pragma once
#include "framework/wintypes.h"

// The colour morph's pixels: current holds the old screen and is what goes on the screen, target
// the composed picture; both w x h, 4 bytes a pixel in one layout, whose unused bytes are equal.
struct MorphBits {
  BYTE* current = nullptr;
  const BYTE* target = nullptr;
  DWORD size = 0;  // bytes in each
};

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

// The picture bitmap as two 32-bit bottom-up device-independent sections of the same format
// (blue, green, red, unused): the fades read source and write output, then put output on the
// screen. Made once per effect.
struct FadeBits {
  const BYTE* source = nullptr;
  BYTE* output = nullptr;
  DWORD size = 0;  // width * 4 * height bytes in each section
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
  // Once true, the screen canvas draws nothing more (the window is going away): its drawing calls
  // and waits end the effect (see gdi_canvas_win32.h).
  virtual bool StopRequested() = 0;
  // The system tick count in milliseconds, and a sleep, for the clock-paced fades.
  virtual DWORD TickCount() = 0;
  virtual void Sleep(DWORD ms) = 0;

  // Read w x h of the screen at the origin into current and of the work picture at (0, 0) into
  // target; false (and nothing kept) when the pixels cannot be had.
  virtual bool BeginMorph(int w, int h, MorphBits& bits) = 0;
  virtual void PutMorph() = 0;  // current to the screen at the origin
  virtual void EndMorph() = 0;

  // Make both fade sections from the picture bitmap; false (and nothing kept) on any failure.
  virtual bool BeginFade(FadeBits& bits) = 0;
  virtual void PutFade() = 0;  // output section to the screen at the origin: width x rows
  virtual void EndFade() = 0;  // delete both sections

  int originX = 0;
  int originY = 0;
};
