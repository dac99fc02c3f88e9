// What the show and hide display items and the line draw when they play, with the saved background
// and the erase they share with the moving picture.
#include "picture/display_sequence.h"
#include "picture/display_step.h"
#include "picture/display_surface.h"
#include "picture/show_picture.h"
#include "show/display_items.h"
#include "show/picture_item.h"
#include "show/scene.h"

// Plays the show, hide and line items on any DisplaySurface. A show settles size and position, may
// copy the screen area it will cover into the picture, then draws. A later hide puts that copy
// back or fills the area with the scene's colour, relying on the image and shown flag kept in the
// PictureItem.
void ReleasePictureSurface(PictureSurface* surface) { delete surface; }

void SaveBackground(DisplaySurface& surface, PictureItem& pic, const PlacementProperty& placement, SIZE size) {
  ReleasePictureSurface(pic.savedBackground);
  // Cleared before MakeImage, so the picture does not keep a pointer to the deleted image
  // meanwhile.
  pic.savedBackground = nullptr;
  pic.savedPlacement.CopyFrom(placement);
  PictureSurface* saved = surface.MakeImage(size.cx, size.cy);
  surface.Copy(saved, 0, 0, size.cx, size.cy, surface.Screen(), placement.startX, placement.startY);
  pic.savedBackground = saved;
}

void ErasePicture(DisplaySurface& surface, PictureItem& pic, SceneContext& scene) {
  const RECT area = EraseArea(pic, surface.ScreenSize());
  surface.Fill(surface.Screen(), area, scene.GetFillColour());
  pic.shown = 0;
}

void PlayShowPicture(DisplaySurface& surface, DisplayProperty& display, SceneContext& scene) {
  PictureItem* pic = display.Picture();
  if (!pic) return;
  PlacementProperty& placement = display.placement;
  // Has to come first: the save below needs this size and the resolved start position, and must
  // copy the screen before the picture covers it.
  const SIZE size = BeginShowing(display, *pic, surface.ScreenSize());
  if (placement.saveBackground) SaveBackground(surface, *pic, placement, size);
  if (pic->IsText() && placement.lineByLine)
    PlayTypewriter(surface, *pic, scene);
  else
    ShowPicture(surface, surface.Screen(), *pic, scene, nullptr);
}

void PlayHidePicture(DisplaySurface& surface, DisplayProperty& display, SceneContext& scene) {
  PictureItem* pic = display.Picture();
  if (!pic || !pic->shown) return;
  // Decided by the placement the picture carries, not by the hide item's own.
  if (!pic->currentPlacement.saveBackground) {
    ErasePicture(surface, *pic, scene);
    return;
  }
  PictureSurface* saved = pic->savedBackground;
  // One hide uses the image up, so a repeated hide ends here until a background is saved again.
  if (!saved) return;
  const SIZE size = surface.ImageSize(saved);
  if (size.cx > 0 && size.cy > 0)
    surface.Copy(surface.Screen(), pic->savedPlacement.currentX, pic->savedPlacement.currentY, size.cx, size.cy,
                 saved, 0, 0);
  ReleasePictureSurface(saved);
  pic->savedBackground = nullptr;
}

void PlayLine(DisplaySurface& surface, LineItem& line) {
  // Position and colour are settled at each play, before the draw reads them.
  line.placement.ResolvePositions(0, 0);
  line.colour.PickColour();
  surface.DrawLine(POINT{line.placement.startX, line.placement.startY}, POINT{line.placement.endX, line.placement.endY},
                   line.penStyle, line.penWidth, line.colour.colour);
}
