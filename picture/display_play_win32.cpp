// What the show and hide display items draw when they play, with the saved background and the erase
// they share with the moving picture.
#include "framework/dc_win32.h"
#include "picture/display_step.h"
#include "picture/picture_surface_win32.h"
#include "picture/show_picture.h"
#include "picture/show_picture_win32.h"
#include "show/display_items.h"
#include "show/picture_item.h"
#include "show/scene.h"

// Must run before the picture is drawn, or the picture itself would be saved. The surface is
// stored even when GDI gave no DC or bitmap, so users of savedBackground test its members.
void SaveBackground(PictureItem& pic, HDC screen, const PlacementProperty& placement, SIZE size) {
  ReleasePictureSurface(pic.savedBackground);
  pic.savedBackground = nullptr;
  pic.savedPlacement.CopyFrom(placement);
  PictureSurface* saved = new PictureSurface;
  saved->dc = CreateCompatibleDC(screen);
  saved->bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
  if (saved->dc && saved->bitmap) {
    saved->previous = SelectObject(saved->dc, saved->bitmap);
    BitBlt(saved->dc, 0, 0, size.cx, size.cy, screen, placement.startX, placement.startY, SRCCOPY);
  }
  pic.savedBackground = saved;
}

// Works from the picture's current placement, so a caller that moves the picture erases before it
// stores the new one.
void ErasePicture(PictureItem& pic, HDC screen, SceneContext& scene) {
  const RECT area = EraseArea(pic, ScreenSize());
  HBRUSH brush = CreateSolidBrush(scene.GetFillColour());
  FillRect(screen, &area, brush);
  DeleteObject(brush);
  pic.shown = 0;
}

BOOL ShowPictureItem::Play(CDC* screen, int*, SceneContext* scene) {
  PictureItem* pic = display.Picture();
  if (!pic || !screen || !scene) return TRUE;
  PlacementProperty& placement = display.placement;
  const SIZE size = BeginShowing(display, *pic, ScreenSize());
  if (placement.saveBackground) SaveBackground(*pic, screen->m_hDC, placement, size);
  // Only texts can appear line by line; an image with that setting is drawn by ShowPicture.
  if (pic->IsText() && placement.lineByLine)
    PlayTypewriter(*pic, screen->m_hDC, *scene);
  else
    ShowPicture(*pic, screen->m_hDC, *scene, nullptr);
  return TRUE;
}

BOOL HidePictureItem::Play(CDC* screen, int*, SceneContext* scene) {
  PictureItem* pic = display.Picture();
  if (!pic || !screen || !scene || !pic->shown) return TRUE;
  // Without a saved background the area is filled with the scene's colour instead of being
  // restored.
  if (!pic->currentPlacement.saveBackground) {
    ErasePicture(*pic, screen->m_hDC, *scene);
    return TRUE;
  }
  PictureSurface* saved = pic->savedBackground;
  if (!saved) return TRUE;
  // The bitmap's own size is used, so the block put back is exactly as large as the one saved.
  BITMAP info;
  if (saved->bitmap && GetObjectA(saved->bitmap, sizeof info, &info))
    BitBlt(screen->m_hDC, pic->savedPlacement.currentX, pic->savedPlacement.currentY, info.bmWidth, info.bmHeight,
           saved->dc, 0, 0, SRCCOPY);
  // The background serves one hide: with the pointer null, a second hide before the next show
  // returns at the test above.
  ReleasePictureSurface(saved);
  pic->savedBackground = nullptr;
  return TRUE;
}
