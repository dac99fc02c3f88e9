/*
 * Logs an effect's canvas calls and hands the pixel effects zeroed memory to work on. Morph and
 * fade each use one vector split into two halves, whose pointers last until the next successful
 * Begin of the same kind.
 */
#include "transitions/effect_recorder.h"
#include <string.h>

void EffectRecorder::FrameWait(int speed, double scale) {
  Add(RecordedCall::Wait, speed, 0, 0, 0, 0, 0, scale);
}

bool EffectRecorder::StopRequested() {
  Add(RecordedCall::StopTest);
  return stopRequested;
}

void EffectRecorder::Sleep(DWORD ms) {
  Add(RecordedCall::Sleep, (int)ms);
  ticks += ms;
}

bool EffectRecorder::BeginMorph(int w, int h, MorphBits& bits) {
  Add(RecordedCall::BeginMorph, 0, 0, w, h);
  // Widened before multiplying, so the product is not formed in int; 2 x 3 pixels give 24 bytes,
  // and target starts at byte 24.
  const size_t n = (size_t)w * h * 4;
  morphBytes.assign(n * 2, 0);
  bits.current = morphBytes.data();
  bits.target = morphBytes.data() + n;
  bits.size = (DWORD)n;
  return true;
}

bool EffectRecorder::BeginFade(FadeBits& bits) {
  // Recorded before the size test, so a refused fade still shows in calls.
  Add(RecordedCall::BeginFade, 0, 0, fadeWidth, fadeHeight);
  if (fadeWidth <= 0 || fadeHeight <= 0) return false;
  const DWORD stride = (DWORD)fadeWidth * 4;
  fadeBytes.assign((size_t)stride * fadeHeight * 2, 0);
  bits.size = stride * fadeHeight;
  bits.source = fadeBytes.data();
  bits.output = fadeBytes.data() + bits.size;
  bits.width = fadeWidth;
  bits.height = bits.rows = fadeHeight;
  return true;
}

int EffectRecorder::Count(RecordedCall::Kind kind) const {
  int n = 0;
  for (const RecordedCall& c : calls) n += c.kind == kind;
  return n;
}
