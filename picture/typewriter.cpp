#include "picture/typewriter.h"

#include "show/scene.h"

TypewriterPause PauseOfLineDelay(int32_t lineDelay) {
  DWORD delay = 2000u - (DWORD)lineDelay;
  TypewriterPause pause = {delay / 100u, delay % 100u};
  return pause;
}

bool SkipLineBreaks(const CString& text, int* i) {
  const int length = (int)text.GetLength();
  if (*i < 0 || *i >= length) return false;
  while (*i < length && (text.UnitAt((size_t)*i) == '\n' || text.UnitAt((size_t)*i) == '\r')) ++*i;
  return *i < length;
}

bool PrefixRect(int align, int x, int y, SIZE whole, SIZE prefix, RECT* rect) {
  align &= ~kNoPrefixFormat;
  if (align == 1) {
    int left = x + (whole.cx - prefix.cx) / 2;
    *rect = RECT{left, y, left + prefix.cx, y + prefix.cy};
    return true;
  }
  if (align == 2) {
    *rect = RECT{x + whole.cx - prefix.cx, y, x + whole.cx, y + prefix.cy};
    return true;
  }
  return false;
}

void RunTypewriter(SceneContext& scene, int32_t lineDelay, TypeStepFn step, void* context) {
  const TypewriterPause pause = PauseOfLineDelay(lineDelay);
  for (int i = 0; !scene.StopRequested(); ++i) {
    if (!step(context, &i)) return;
    for (DWORD n = 0; n < pause.slices; ++n) {
      if (scene.StopRequested()) break;
      scene.SleepMs(100);
    }
    if (!scene.StopRequested() && pause.rest != 0) scene.SleepMs(pause.rest);
  }
}
