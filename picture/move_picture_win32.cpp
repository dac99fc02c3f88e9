// The moving picture: a copy of the screen as it was when the move began, and one step after the
// other, each repainting only the union of the old and new rectangles in a single transfer.
#include "picture/move_picture.h"
#include "framework/dc_win32.h"
#include "picture/display_step.h"
#include "picture/picture_surface_win32.h"
#include "picture/show_picture.h"
#include "picture/show_picture_win32.h"
#include "show/display_items.h"
#include "show/picture_item.h"
#include "show/scene.h"

namespace {

PictureSurface* CopyOfScreen(HDC screen, SIZE S) {
  PictureSurface* copy = new PictureSurface;
  copy->dc = CreateCompatibleDC(screen);
  copy->bitmap = CreateCompatibleBitmap(screen, S.cx, S.cy);
  if (copy->dc && copy->bitmap) {
    copy->previous = SelectObject(copy->dc, copy->bitmap);
    BitBlt(copy->dc, 0, 0, S.cx, S.cy, screen, 0, 0, SRCCOPY);
  }
  return copy;
}

// The old placement has to be copied to previousPlacement before the new one replaces it.
void TakePlacement(PictureItem& pic, const PlacementProperty& placement) {
  pic.previousPlacement.CopyFrom(pic.currentPlacement);
  pic.currentPlacement.CopyFrom(placement);
}

}  // namespace

// Draws one step from the picture's current placement to the given one, and stores the new
// placement only after drawing. A stop request leaves both screen and placement untouched.
void MovePicture(PictureItem& pic, HDC screen, const PlacementProperty& placement, SceneContext& scene) {
  const POINT p = {pic.currentPlacement.currentX, pic.currentPlacement.currentY};
  const POINT q = {placement.currentX, placement.currentY};
  const MovePlan plan = PlanMove(p, q, ShownSize(pic, ScreenSize()));
  if (scene.StopRequested()) return;
  if (!plan.overlap) {
    // Still erases at the old position, because TakePlacement comes after it.
    ErasePicture(pic, screen, scene);
    TakePlacement(pic, placement);
    ShowPicture(pic, screen, scene, nullptr);
    return;
  }
  const RECT& u = plan.all;
  const int w = RectWidth(u), h = RectHeight(u);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool transparentText = pic.IsText() && !pic.opaqueText;
  // Transparent text lets the background show through, so it starts from the screen as it was
  // before the move; otherwise the old picture would remain visible between the letters.
  if ((transparentText || placement.repaintFromScreen) && pic.screenCopy) {
    BitBlt(memory, 0, 0, w, h, pic.screenCopy->dc, plan.origin.x, plan.origin.y, SRCCOPY);
  } else {
    HBRUSH brush = CreateSolidBrush(scene.GetFillColour());
    // Only the old rectangle needs the colour: the picture is drawn over the new one and the
    // corners are copied below.
    FillRect(memory, &plan.from, brush);
    DeleteObject(brush);
  }
  // A transition would run unseen in the memory DC (and at the screen position): steps that
  // overlap are drawn at once.
  const int effect = pic.currentPlacement.effectId;
  // Put back right after the drawing, since TakePlacement copies this placement into
  // previousPlacement.
  pic.currentPlacement.effectId = 0;
  ShowPicture(pic, memory, scene, &plan.to);
  pic.currentPlacement.effectId = effect;
  // The corners belong to neither rectangle, so they take what is on the screen now and the final
  // transfer leaves them unchanged.
  for (const RECT& c : plan.corner)
    BitBlt(memory, c.left, c.top, RectWidth(c), RectHeight(c), screen, plan.origin.x + c.left,
           plan.origin.y + c.top, SRCCOPY);
  BitBlt(screen, plan.origin.x, plan.origin.y, w, h, memory, 0, 0, SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a DC.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  TakePlacement(pic, placement);
}

BOOL MovePictureItem::Play(CDC* screen, int*, SceneContext* scene) {
  PictureItem* pic = display.Picture();
  if (!pic || !screen || !scene) return TRUE;
  HDC dc = screen->m_hDC;
  const SIZE S = ScreenSize();
  PlacementProperty& placement = display.placement;
  PlacementProperty working;
  const SIZE size = BeginMove(display, *pic, S, working);
  ReleasePictureSurface(pic->screenCopy);
  // Taken before the first step, as every later step may rebuild its background from it.
  pic->screenCopy = CopyOfScreen(dc, S);
  if (placement.saveBackground) SaveBackground(*pic, dc, working, size);
  display.colour.PickColour();
  pic->colour.CopyFrom(display.colour);

  bool ended = false;
  while (!scene->StopRequested()) {
    // The first round draws in place: BeginMove has already given the picture working's position,
    // so the old and new rectangles are equal.
    MovePicture(*pic, dc, working, *scene);
    if (scene->StopRequested() || ended) break;
    // When Step returns true, the loop runs once more without waiting, draws the position now in
    // working and then leaves through the test of ended.
    if (working.Step())
      ended = true;
    else
      scene->CalibratedWait((DWORD)working.moveSpeed, 100000.0);
    if (scene->StopRequested()) break;
    display.colour.PickColour();
    pic->colour.CopyFrom(display.colour);
  }

  // The background to restore is the one under the final position, as the move found it.
  PictureSurface* saved = pic->savedBackground;
  if (placement.saveBackground && saved && saved->dc && pic->screenCopy->dc)
    BitBlt(saved->dc, 0, 0, size.cx, size.cy, pic->screenCopy->dc, working.currentX, working.currentY, SRCCOPY);
  // Released only after the block above has read from it.
  ReleasePictureSurface(pic->screenCopy);
  pic->screenCopy = nullptr;
  // HidePictureItem restores at savedPlacement's position, which must therefore follow the picture
  // to its last place.
  if (placement.saveBackground) pic->savedPlacement.CopyFrom(working);
  return TRUE;
}
