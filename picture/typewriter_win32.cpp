// The typewriter's character step: the text up to the next character, placed by the alignment
// within the width of the whole text.
#include "picture/rgb_image.h"
#include "picture/picture_text.h"
#include "picture/show_picture_win32.h"
#include "picture/typewriter.h"
#include "show/picture_item.h"
#include "show/scene.h"

namespace {

struct TypeTarget {
  PictureItem* picture;
  HDC screen;
  SceneContext* scene;
};

bool TypeStep(void* context, int* i) {
  TypeTarget* target = static_cast<TypeTarget*>(context);
  return TypeNextCharacter(*target->picture, target->screen, *target->scene, i) != FALSE;
}

}  // namespace

BOOL TypeNextCharacter(PictureItem& pic, HDC screen, SceneContext& scene, int* i) {
  if (!SkipLineBreaks(pic.text, i)) return FALSE;
  const CString prefix = pic.text.Left((size_t)*i + 1);
  RenderPictureText(pic, nullptr);
  const SIZE whole = pic.image->GetSize();
  if (!RenderPictureText(pic, prefix)) return FALSE;
  const SIZE part = pic.image->GetSize();
  RECT rect;
  const bool placed = PrefixRect(pic.textAlign, pic.currentPlacement.currentX, pic.currentPlacement.currentY,
                                 whole, part, &rect);
  BOOL shown = ShowPicture(pic, screen, scene, placed ? &rect : nullptr, prefix);
  return shown && (size_t)*i + 1 < pic.text.GetLength();
}

void PlayTypewriter(PictureItem& pic, HDC screen, SceneContext& scene) {
  TypeTarget target = {&pic, screen, &scene};
  RunTypewriter(scene, pic.currentPlacement.lineDelay, TypeStep, &target);
}
