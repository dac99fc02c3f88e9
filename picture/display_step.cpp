/*
 * Works out where and how large a picture appears before a show, move or erase draws anything. The
 * size comes first, since ResolvePositions needs it, and the placement is copied into the picture
 * only once resolved, because EraseArea later reads that copy.
 */
#include "picture/display_step.h"

#include "picture/show_picture.h"
#include "show/display_items.h"
#include "show/picture_item.h"

SIZE BeginShowing(DisplayProperty& display, PictureItem& pic, SIZE S) {
  PlacementProperty& placement = display.placement;
  SIZE size = ShownSize(pic, S);
  if (!pic.IsText() && pic.fitToScreen && pic.keepAspect) {
    size = FitSize(pic.decodedWidth, pic.decodedHeight, S.cx, S.cy);
    placement.startXMode = placement.startYMode = kModeCentre;
  }
  placement.ResolvePositions(size.cx, size.cy);
  display.colour.PickColour();
  pic.currentPlacement.CopyFrom(placement);
  pic.colour.CopyFrom(display.colour);
  return size;
}

RECT EraseArea(const PictureItem& pic, SIZE S) {
  const PlacementProperty& place = pic.currentPlacement;
  if (place.effectId == 1 || place.effectId == 2) return RECT{0, 0, S.cx, S.cy};
  const SIZE size = ShownSize(pic, S);
  // A 200 by 80 picture at (100, 50) gives {100, 50, 300, 130}.
  return RECT{place.currentX, place.currentY, place.currentX + size.cx, place.currentY + size.cy};
}

SIZE BeginMove(DisplayProperty& display, PictureItem& pic, SIZE S, PlacementProperty& working) {
  const SIZE size = ShownSize(pic, S);
  PlacementProperty& placement = display.placement;
  placement.ResolvePositions(size.cx, size.cy);
  working.CopyFrom(placement);
  // Resolved in working only, so display.placement keeps its own effect setting for the next play.
  ResolveEffect(working);
  pic.currentPlacement.CopyFrom(working);
  pic.previousPlacement.CopyFrom(working);
  return size;
}
