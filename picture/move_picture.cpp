/*
 * Moves a picture over the screen in steps. PlayMovePicture sets up a working placement and a copy
 * of the screen, then alternates between drawing a step and advancing the placement. MovePicture
 * draws one step from the geometry PlanMove computes, and ends by making the new placement the
 * picture's current one, from which the next step is planned. Steps whose old and new rectangles
 * overlap are composed in memory; others are erased and shown directly.
 */
#include "picture/move_picture.h"

#include <memory>

#include "picture/display_sequence.h"
#include "picture/display_step.h"
#include "picture/display_surface.h"
#include "picture/show_picture.h"
#include "show/display_items.h"
#include "show/picture_item.h"
#include "show/scene.h"

static int Min(int a, int b) { return a < b ? a : b; }
static int Max(int a, int b) { return a > b ? a : b; }

// The frame's origin is the smaller x and y of both positions, so no local coordinate is negative.
// For p (100, 100), q (110, 95) and size 50 x 40 the origin is (100, 95), from is (0, 5)-(50, 45),
// to is (10, 0)-(60, 40), both is (10, 5)-(50, 40) and all is (0, 0)-(60, 45).
MovePlan PlanMove(POINT p, POINT q, SIZE size) {
  MovePlan plan;
  const int dx = q.x - p.x, dy = q.y - p.y;
  plan.origin = POINT{Min(p.x, q.x), Min(p.y, q.y)};
  const int ax = Max(-dx, 0), ay = Max(-dy, 0);
  plan.from = RECT{ax, ay, ax + size.cx, ay + size.cy};
  plan.to = RECT{ax + dx, ay + dy, ax + dx + size.cx, ay + dy + size.cy};
  const RECT& a = plan.from;
  const RECT& b = plan.to;
  plan.both = RECT{Max(a.left, b.left), Max(a.top, b.top), Min(a.right, b.right), Min(a.bottom, b.bottom)};
  // Strict comparisons: rectangles that merely touch, as after a step of exactly the picture's
  // width, do not overlap.
  plan.overlap = plan.both.left < plan.both.right && plan.both.top < plan.both.bottom;
  plan.all = RECT{Min(a.left, b.left), Min(a.top, b.top), Max(a.right, b.right), Max(a.bottom, b.bottom)};
  const RECT& u = plan.all;
  const RECT& i = plan.both;
  // Moving up-right or down-left leaves the top-left and bottom-right corners uncovered, in the
  // example above (0, 0)-(10, 5) and (50, 40)-(60, 45). Other directions leave the other two; a
  // purely horizontal or vertical move gives corners of zero height or width.
  if ((dx < 0 && dy > 0) || (dx > 0 && dy < 0)) {
    plan.corner[0] = RECT{u.left, u.top, i.left, i.top};
    plan.corner[1] = RECT{i.right, i.bottom, u.right, u.bottom};
  } else {
    plan.corner[0] = RECT{u.left, i.bottom, i.left, u.bottom};
    plan.corner[1] = RECT{i.right, u.top, u.right, i.top};
  }
  return plan;
}

namespace {

void TakePlacement(PictureItem& pic, const PlacementProperty& placement) {
  // The old placement must be saved before the next line overwrites it.
  pic.previousPlacement.CopyFrom(pic.currentPlacement);
  pic.currentPlacement.CopyFrom(placement);
}

}  // namespace

// Each step repaints only the union of the old and new rectangles, composed apart and put on the
// screen in a single transfer.
void MovePicture(DisplaySurface& surface, PictureItem& pic, const PlacementProperty& placement, SceneContext& scene) {
  const POINT p = {pic.currentPlacement.currentX, pic.currentPlacement.currentY};
  const POINT q = {placement.currentX, placement.currentY};
  const MovePlan plan = PlanMove(p, q, ShownSize(pic, surface.ScreenSize()));
  if (scene.StopRequested()) return;
  PictureSurface* screen = surface.Screen();
  if (!plan.overlap) {
    // The erase runs while currentPlacement still holds the old position, the showing once it
    // holds the new one.
    ErasePicture(surface, pic, scene);
    TakePlacement(pic, placement);
    ShowPicture(surface, screen, pic, scene, nullptr);
    return;
  }
  const RECT& u = plan.all;
  const int w = RectWidth(u), h = RectHeight(u);
  std::unique_ptr<PictureSurface> memory(surface.MakeImage(w, h));
  const bool transparentText = pic.IsText() && !pic.opaqueText;
  // The old position has to vanish from the composed image. Transparent text needs the real
  // background behind its letters, so the whole union comes from the screen copy. Otherwise
  // filling the old rectangle is enough, as the picture and the corners are put over the rest.
  if ((transparentText || placement.repaintFromScreen) && pic.screenCopy)
    surface.Copy(memory.get(), 0, 0, w, h, pic.screenCopy, plan.origin.x, plan.origin.y);
  else
    surface.Fill(memory.get(), plan.from, scene.GetFillColour());
  // A transition would run unseen in the memory image (and at the screen position): steps that
  // overlap are drawn at once.
  const int effect = pic.currentPlacement.effectId;
  pic.currentPlacement.effectId = 0;
  ShowPicture(surface, memory.get(), pic, scene, &plan.to);
  // Restored before TakePlacement copies currentPlacement into previousPlacement, which would
  // otherwise record effect 0.
  pic.currentPlacement.effectId = effect;
  // The corners belong to neither rectangle, so they are taken from the live screen and the final
  // transfer leaves them as they were.
  for (const RECT& c : plan.corner)
    surface.Copy(memory.get(), c.left, c.top, RectWidth(c), RectHeight(c), screen, plan.origin.x + c.left,
                 plan.origin.y + c.top);
  surface.Copy(screen, plan.origin.x, plan.origin.y, w, h, memory.get(), 0, 0);
  TakePlacement(pic, placement);
}

// The moving picture works over a copy of the screen as it was when the move began.
void PlayMovePicture(DisplaySurface& surface, DisplayProperty& display, SceneContext& scene) {
  PictureItem* pic = display.Picture();
  if (!pic) return;
  const SIZE S = surface.ScreenSize();
  PlacementProperty& placement = display.placement;
  PlacementProperty working;
  const SIZE size = BeginMove(display, *pic, S, working);
  ReleasePictureSurface(pic->screenCopy);
  pic->screenCopy = surface.MakeImage(S.cx, S.cy);
  surface.Copy(pic->screenCopy, 0, 0, S.cx, S.cy, surface.Screen(), 0, 0);
  if (placement.saveBackground) SaveBackground(surface, *pic, working, size);
  display.colour.PickColour();
  pic->colour.CopyFrom(display.colour);

  // Set when Step reports the end; the loop then draws once more, at the final position, without
  // waiting first. If the third Step returns true, MovePicture runs four times, the first at the
  // starting position.
  bool ended = false;
  while (!scene.StopRequested()) {
    MovePicture(surface, *pic, working, scene);
    if (scene.StopRequested() || ended) break;
    if (working.Step())
      ended = true;
    else
      scene.CalibratedWait((DWORD)working.moveSpeed, 100000.0);
    if (scene.StopRequested()) break;
    display.colour.PickColour();
    pic->colour.CopyFrom(display.colour);
  }

  // The background to restore is the one under the final position, as the move found it.
  if (placement.saveBackground && pic->savedBackground)
    surface.Copy(pic->savedBackground, 0, 0, size.cx, size.cy, pic->screenCopy, working.currentX, working.currentY);
  ReleasePictureSurface(pic->screenCopy);
  // MovePicture tests this pointer, so it must not outlive the copy.
  pic->screenCopy = nullptr;
  if (placement.saveBackground) pic->savedPlacement.CopyFrom(working);
}
