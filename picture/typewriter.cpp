#include "picture/typewriter.h"

#include "picture/display_sequence.h"
#include "picture/display_surface.h"
#include "show/picture_item.h"
#include "show/scene.h"

// A lineDelay of 1750 leaves 250 ms: 2 slices and a rest of 50.
TypewriterPause PauseOfLineDelay(int32_t lineDelay) {
  DWORD delay = 2000u - (DWORD)lineDelay;
  TypewriterPause pause = {delay / 100u, delay % 100u};
  return pause;
}

bool SkipLineBreaks(const CString& text, int* i) {
  const int length = (int)text.GetLength();
  if (*i < 0 || *i >= length) return false;
  while (*i < length && (text.UnitAt((size_t)*i) == '\n' || text.UnitAt((size_t)*i) == '\r')) ++*i;
  if (*i >= length) return false;
  const WORD c = text.UnitAt((size_t)*i);
  if (text.IsWide() && c >= 0xD800 && c < 0xDC00 && *i + 1 < length) ++*i;
  return true;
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
    // The step for the last character returns false, so no pause follows it.
    if (!step(context, &i)) return;
    for (DWORD n = 0; n < pause.slices; ++n) {
      if (scene.StopRequested()) break;
      scene.SleepMs(100);
    }
    if (!scene.StopRequested() && pause.rest != 0) scene.SleepMs(pause.rest);
  }
}

namespace {

// The typewriter's character step: the text up to the next character, placed by the alignment
// within the width of the whole text. A transparent text leaves the screen under it showing, so each
// step first puts back what was there before the typing began: a centred or right-aligned prefix
// moves left as it grows and would otherwise be drawn over its own earlier letters.
struct TypeTarget {
  DisplaySurface* surface;
  PictureItem* picture;
  SceneContext* scene;
  PictureSurface* under = nullptr;  // the screen under the whole text before the first step, or none
  POINT at = {0, 0};
  SIZE size = {0, 0};
};

bool TypeStep(void* context, int* i) {
  TypeTarget* target = static_cast<TypeTarget*>(context);
  DisplaySurface& surface = *target->surface;
  if (target->under)
    surface.Copy(surface.Screen(), target->at.x, target->at.y, target->size.cx, target->size.cy, target->under, 0, 0);
  return TypeNextCharacter(surface, *target->picture, *target->scene, i) != FALSE;
}

}  // namespace

BOOL TypeNextCharacter(DisplaySurface& surface, PictureItem& pic, SceneContext& scene, int* i) {
  if (!SkipLineBreaks(pic.text, i)) return FALSE;
  const CString prefix = pic.text.Left((size_t)*i + 1);
  surface.RenderText(pic, nullptr);
  const SIZE whole = surface.TextSize(pic);
  if (!surface.RenderText(pic, &prefix)) return FALSE;
  const SIZE part = surface.TextSize(pic);
  RECT rect;
  const bool placed = PrefixRect(pic.textAlign, pic.currentPlacement.currentX, pic.currentPlacement.currentY,
                                 whole, part, &rect);
  BOOL shown = ShowPicture(surface, surface.Screen(), pic, scene, placed ? &rect : nullptr, &prefix);
  return shown && (size_t)*i + 1 < pic.text.GetLength();
}

void PlayTypewriter(DisplaySurface& surface, PictureItem& pic, SceneContext& scene) {
  TypeTarget target;
  target.surface = &surface;
  target.picture = &pic;
  target.scene = &scene;
  if (!pic.opaqueText && surface.RenderText(pic, nullptr)) {
    target.at = POINT{pic.currentPlacement.currentX, pic.currentPlacement.currentY};
    target.size = surface.TextSize(pic);
    target.under = surface.MakeImage(target.size.cx, target.size.cy);
    const SIZE made = surface.ImageSize(target.under);
    if (made.cx == 0 && made.cy == 0) {
      delete target.under;
      target.under = nullptr;
    } else {
      surface.Copy(target.under, 0, 0, target.size.cx, target.size.cy, surface.Screen(), target.at.x, target.at.y);
    }
  }
  RunTypewriter(scene, pic.currentPlacement.lineDelay, TypeStep, &target);
  delete target.under;
}
