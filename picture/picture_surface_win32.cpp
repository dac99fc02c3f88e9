/*
 * Frees a surface, taking its bitmap out of the DC first, since a selected bitmap cannot be
 * deleted.
 */
#include "picture/picture_surface_win32.h"

#include "show/picture_item.h"

void ReleasePictureSurface(PictureSurface* surface) {
  if (!surface) return;
  if (surface->dc) {
    if (surface->previous) SelectObject(surface->dc, surface->previous);
    DeleteDC(surface->dc);
  }
  if (surface->bitmap) DeleteObject(surface->bitmap);
  delete surface;
}
