// The typewriter's character step: the text up to the next character, placed by the alignment
// within the width of the whole text. A transparent text leaves the screen under it showing, so each
// step first puts back what was there before the typing began: a centred or right-aligned prefix
// moves left as it grows and would otherwise be drawn over its own earlier letters.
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
  HDC under = nullptr;  // the screen under the whole text before the first step, or none
  POINT at = {0, 0};
  SIZE size = {0, 0};
};

bool TypeStep(void* context, int* i) {
  TypeTarget* target = static_cast<TypeTarget*>(context);
  if (target->under)
    BitBlt(target->screen, target->at.x, target->at.y, target->size.cx, target->size.cy, target->under, 0, 0, SRCCOPY);
  return TypeNextCharacter(*target->picture, target->screen, *target->scene, i) != FALSE;
}

}  // namespace

BOOL TypeNextCharacter(PictureItem& pic, HDC screen, SceneContext& scene, int* i) {
  if (!SkipLineBreaks(pic.text, i)) return FALSE;
  const CString prefix = pic.text.Left((size_t)*i + 1);
  RenderPictureText(pic, nullptr);
  const SIZE whole = pic.image->GetSize();
  if (!RenderPictureText(pic, &prefix)) return FALSE;
  const SIZE part = pic.image->GetSize();
  RECT rect;
  const bool placed = PrefixRect(pic.textAlign, pic.currentPlacement.currentX, pic.currentPlacement.currentY,
                                 whole, part, &rect);
  BOOL shown = ShowPicture(pic, screen, scene, placed ? &rect : nullptr, &prefix);
  return shown && (size_t)*i + 1 < pic.text.GetLength();
}

void PlayTypewriter(PictureItem& pic, HDC screen, SceneContext& scene) {
  TypeTarget target;
  target.picture = &pic;
  target.screen = screen;
  target.scene = &scene;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  if (!pic.opaqueText && RenderPictureText(pic, nullptr)) {
    target.at = POINT{pic.currentPlacement.currentX, pic.currentPlacement.currentY};
    target.size = pic.image->GetSize();
    target.under = CreateCompatibleDC(screen);
    bitmap = target.under ? CreateCompatibleBitmap(screen, target.size.cx, target.size.cy) : nullptr;
    if (bitmap) {
      old = SelectObject(target.under, bitmap);
      BitBlt(target.under, 0, 0, target.size.cx, target.size.cy, screen, target.at.x, target.at.y, SRCCOPY);
    } else if (target.under) {
      DeleteDC(target.under);
      target.under = nullptr;
    }
  }
  RunTypewriter(scene, pic.currentPlacement.lineDelay, TypeStep, &target);
  if (target.under) {
    SelectObject(target.under, old);
    DeleteObject(bitmap);
    DeleteDC(target.under);
  }
}
