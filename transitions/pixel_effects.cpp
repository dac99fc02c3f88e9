// Pixel effects: the fades brighten the picture bitmap from black or darken it to black in 256
// levels paced by the tick count, whatever the machine; the colour morph steps every colour byte
// of the old screen by one toward the new picture per frame.
#include <stdlib.h>
#include "transitions/effect_families.h"
#include "transitions/effect_ids.h"

namespace {

// Entry [l][v] = v * l / 256: byte value v at level l.
struct LevelTable {
  BYTE entry[256][256];
  void Fill() {
    for (int l = 0; l < 256; ++l)
      for (int v = 0; v < 256; ++v) entry[l][v] = (BYTE)(v * l / 256);
  }
};

// A fade that cannot make its sections draws nothing, not even its end.
void RunFade(EffectCanvas& c, bool fromBlack, int w, int h, int speed) {
  LevelTable* table = (LevelTable*)malloc(sizeof(LevelTable));
  if (!table) return;
  table->Fill();
  // Frame time in ms; a speed beyond the range that gives one is taken as no frames at all.
  int t = (fromBlack ? 11 : 12) - speed / 100;
  if (t < 0) t = 0;
  FadeBits bits;
  if (c.BeginFade(bits)) {
    const DWORD start = c.TickCount(), step = (DWORD)t;
    for (DWORD f = 0; step && f < 256;) {
      const BYTE* level = table->entry[fromBlack ? f : 255 - f];
      for (DWORD i = 0; i < bits.size; ++i) bits.output[i] = level[bits.source[i]];
      c.PutFade();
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
  free(table);
}

// Two W x H buffers of 3 bytes a pixel: 64 Mpixels keeps them (and their byte counts) well within
// a 32-bit address space.
const long long kMaxMorphPixels = 1LL << 26;

void RunMorph(EffectCanvas& c, int w, int h, int speed) {
  if (w <= 0 || h <= 0) return;
  const size_t n = (long long)w * h <= kMaxMorphPixels ? (size_t)w * h * 3 : 0;
  BYTE* current = n ? (BYTE*)malloc(n) : nullptr;
  BYTE* target = n ? (BYTE*)malloc(n) : nullptr;
  if (!current || !target || !c.ReadScreen(w, h, current) || !c.ReadWork(w, h, target)) {
    // No pixels to step through: show where the morph would end.
    c.Draw(0, 0, w, h, 0, 0);
  } else {
    c.PutScreen(current, w, h);
    for (;;) {
      bool done = true;
      for (size_t i = 0; i < n; ++i) {
        const BYTE g = target[i];
        BYTE v = current[i];
        v = v > g ? v - 1 : v < g ? v + 1 : v;
        current[i] = v;
        done &= v == g;
      }
      c.PutScreen(current, w, h);
      if (c.StopRequested()) break;
      c.FrameWait(speed);
      if (done) break;
    }
  }
  free(current);
  free(target);
}

}  // namespace

void RunPixelEffect(EffectCanvas& canvas, int id, int w, int h, int speed) {
  if (id == ColourMorph)
    RunMorph(canvas, w, h, speed);
  else
    RunFade(canvas, id == FadeFromBlack, w, h, speed);
}
