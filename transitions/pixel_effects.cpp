// Pixel effects: the fades brighten the picture bitmap from black or darken it to black in 256
// levels paced by the tick count, whatever the machine; the colour morph steps every colour byte
// of the old screen by one toward the new picture per frame.
#include "transitions/effect_families.h"
#include "transitions/effect_ids.h"
#include "transitions/pixel_steps.h"

namespace {

// A fade that cannot make its sections draws nothing, not even its end. A stop ends it at the next
// level, and the canvas leaves out the end.
void RunFade(EffectCanvas& c, bool fromBlack, int w, int h, int speed) {
  // Frame time in ms; a speed beyond the range that gives one is taken as no frames at all.
  int t = (fromBlack ? 11 : 12) - speed / 100;
  if (t < 0) t = 0;
  FadeBits bits;
  if (!c.BeginFade(bits)) return;
  const DWORD start = c.TickCount(), step = (DWORD)t;
  for (DWORD f = 0; step && f < 256;) {
    // Entry v at level l is v * l / 256.
    ScaleBytes(bits.output, bits.source, bits.size, fromBlack ? f : 255 - f);
    c.PutFade();
    if (c.StopRequested()) break;
    // Behind the clock the fade skips ahead (or draws a level again); ahead of it, it sleeps.
    const DWORD elapsed = c.TickCount() - start;
    if (elapsed > f * step) {
      f = elapsed / step;
    } else {
      c.Sleep(f * step - elapsed);
      ++f;
    }
  }
  c.EndFade();
  if (fromBlack)
    c.Draw(0, 0, w, h, 0, 0);
  else
    c.FillBlack(0, 0, w, h);
}

// Two W x H sections of 4 bytes a pixel: 32 Mpixels keeps them (and their byte counts) well within
// a 32-bit address space.
const long long kMaxMorphPixels = 1LL << 25;

void RunMorph(EffectCanvas& c, int w, int h, int speed) {
  if (w <= 0 || h <= 0) return;
  MorphBits bits;
  if ((long long)w * h > kMaxMorphPixels || !c.BeginMorph(w, h, bits)) {
    // No pixels to step through: show where the morph would end.
    c.Draw(0, 0, w, h, 0, 0);
    return;
  }
  c.PutMorph();
  for (;;) {
    const bool done = StepBytesToward(bits.current, bits.target, bits.size);
    c.PutMorph();
    if (c.StopRequested()) break;
    c.FrameWait(speed);
    if (done) break;
  }
  c.EndMorph();
}

}  // namespace

void RunPixelEffect(EffectCanvas& canvas, int id, int w, int h, int speed) {
  if (id == ColourMorph)
    RunMorph(canvas, w, h, speed);
  else
    RunFade(canvas, id == FadeFromBlack, w, h, speed);
}
