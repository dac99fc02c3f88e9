/*
 * Keeps simulated time and hands the screen to the sink at each frame time that a wait passes
 * over. Frames show the screen as it stood when the wait began, so drawing must come before
 * Advance. Finish adds a last frame for drawing that no frame has shown yet.
 */
#include "tools/showpack/render/render_clock.h"

#include <math.h>

double CalibratedWaitMicroseconds(DWORD count, double scale, double loopsPerSecond) {
  const double n = (1.0 - (double)count / scale) * loopsPerSecond * scale * 0.00001;
  // At scale 100000, a count of 99000 gives 0.01 s. A count above the scale makes n negative,
  // which wraps to a very large 32-bit number.
  const uint32_t iterations = (uint32_t)(uint64_t)(int64_t)trunc(n);
  return iterations / loopsPerSecond * 1e6;
}

void RenderClock::Emit(double seconds) {
  if (seconds >= from_ && (to_ < 0 || seconds < to_) && sink_ && screen_) {
    sink_->Frame(*screen_, seconds);
    ++written_;
  }
  drawnSinceFrame_ = false;
}

void RenderClock::Advance(double microseconds) {
  if (!(microseconds > 0)) return;
  const double end = nowUs_ + microseconds;
  for (;;) {
    const double t = nextFrame_ * 1e6 / fps_;
    // A frame exactly at end is left for the next wait: at 25 fps, 100 ms from 0 emits 0, 40 and
    // 80 ms.
    if (t >= end || (to_ >= 0 && t >= to_ * 1e6)) break;
    if (t >= nowUs_ - 1e-6) Emit(t / 1e6);
    ++nextFrame_;
  }
  nowUs_ = end;
}

void RenderClock::Finish() {
  if (drawnSinceFrame_ || written_ == 0) {
    if (to_ >= 0 && nowUs_ >= to_ * 1e6) return;
    Emit(nowUs_ / 1e6 < from_ ? from_ : nowUs_ / 1e6);
  }
}
