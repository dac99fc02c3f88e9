// The simulated clock of a rendered show: time advances only through the show's own waits (delays,
// the calibrated frame waits of the effects and moves, the fades' sleeps) and through a modelled
// cost of drawing, and each time it passes a frame time the screen is handed to the frame sink.
#pragma once
#include <stdint.h>

#include "framework/wintypes.h"

struct PixelBuffer;

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void Frame(const PixelBuffer& screen, double seconds) = 0;
};

// The calibrated busy wait's length in microseconds: n = (1 - count / scale) x L x scale x 0.00001
// iterations, truncated to its low 32 bits as the runtime does, at L iterations a second.
double CalibratedWaitMicroseconds(DWORD count, double scale, double loopsPerSecond);

// Iterations per second of the runtime's calibrated wait on a typical machine; it only matters for
// counts above the scale (an effect speed below 100), where the wait wraps to a very long one.
const double kTypicalLoopsPerSecond = 5.0e6;
// What a transfer to the screen costs: a fixed part, a part per pixel and a part per row. Fitted to
// the runtime's transfers under Wine 8 on Xvfb (the transitions GDI benchmark at 1024 x 768: a
// row-by-row wipe 1.5 ms, a column-by-column one 16 ms, a column transfer 15 us).
const double kTransferMicroseconds = 1.5;
const double kPixelMicroseconds = 0.0004;
const double kRowMicroseconds = 0.018;

class RenderClock {
 public:
  // Frames are taken at k / fps seconds for those in [from, to); to < 0: no end.
  RenderClock(double fps, double fromSeconds, double toSeconds) : fps_(fps), from_(fromSeconds), to_(toSeconds) {}
  void Attach(FrameSink* sink, const PixelBuffer* screen) { sink_ = sink, screen_ = screen; }
  // Lets time pass; every frame time in [now, now + us) shows the screen as it is.
  void Advance(double microseconds);
  // The screen as it is now, once more, if no frame has shown it yet (the end of a show).
  void Finish();
  double NowSeconds() const { return nowUs_ / 1e6; }
  DWORD TickCount() const { return (DWORD)(uint64_t)(nowUs_ / 1000.0); }
  bool Over() const { return to_ >= 0 && nowUs_ >= to_ * 1e6; }
  long long FramesWritten() const { return written_; }
  double ToSeconds() const { return to_; }

 private:
  void Emit(double seconds);
  double fps_, from_, to_;
  double nowUs_ = 0;
  long long nextFrame_ = 0;
  long long written_ = 0;
  bool drawnSinceFrame_ = true;
  FrameSink* sink_ = nullptr;
  const PixelBuffer* screen_ = nullptr;

 public:
  void Drew() { drawnSinceFrame_ = true; }
};
