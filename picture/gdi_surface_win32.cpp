/*
 * Carries out the drawing calls of a display sequence with GDI. An image is a memory DC with a
 * bitmap selected into it, and drawing goes from DC to DC through DcOf. Bitmaps that a picture's
 * RgbImage makes pass through Holding, so the caller gets them as images whose deletion frees both
 * DC and bitmap. The screen's image only borrows its DC and has no bitmap. DcOf and ImageSize cast
 * without a check, so the images passed in must be GdiImage objects.
 */
#include "picture/gdi_surface_win32.h"

#include "picture/picture_text.h"
#include "picture/rgb_image.h"
#include "picture/show_picture.h"
#include "picture/show_picture_win32.h"
#include "show/picture_item.h"
#include "show/scene.h"
#include "transitions/transition_engine.h"

namespace {

HDC DcOf(PictureSurface* image) { return image ? static_cast<GdiImage*>(image)->dc : nullptr; }

}  // namespace

GdiImage::~GdiImage() {
  // The screen's DC is borrowed, so nothing of it may be deleted or reselected here.
  if (!owned) return;
  if (dc) {
    // GDI does not delete a bitmap that is still selected into a DC, so the DC gets its first
    // bitmap back before ours is deleted.
    if (previous) SelectObject(dc, previous);
    DeleteDC(dc);
  }
  if (bitmap) DeleteObject(bitmap);
}

GdiSurface::GdiSurface(HDC screen) {
  screen_.dc = screen;
  screen_.owned = false;
}

// Without the leading :: the call would name this method and recurse without end.
SIZE GdiSurface::ScreenSize() { return ::ScreenSize(); }

PictureSurface* GdiSurface::MakeImage(int w, int h) {
  GdiImage* image = new GdiImage;
  image->dc = CreateCompatibleDC(screen_.dc);
  // The bitmap is made compatible with the screen DC, not the new memory DC: a fresh memory DC
  // holds a monochrome bitmap, and one compatible with it would be monochrome too.
  image->bitmap = CreateCompatibleBitmap(screen_.dc, w, h);
  if (image->dc && image->bitmap) image->previous = SelectObject(image->dc, image->bitmap);
  return image;
}

SIZE GdiSurface::ImageSize(PictureSurface* image) {
  BITMAP info;
  // The screen's image has no bitmap, so it measures (0, 0) here; its size comes from ScreenSize.
  HBITMAP bitmap = image ? static_cast<GdiImage*>(image)->bitmap : nullptr;
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

// Takes over the bitmap: it is stored even when no DC can be made, so that deleting the image
// still frees it.
PictureSurface* GdiSurface::Holding(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  GdiImage* image = new GdiImage;
  image->bitmap = bitmap;
  image->dc = CreateCompatibleDC(screen_.dc);
  if (image->dc) image->previous = SelectObject(image->dc, bitmap);
  return image;
}

PictureSurface* GdiSurface::PictureImage(PictureItem& pic, SIZE T, SIZE* D) {
  const BlockBytes bytes(pic.imageData);  // a picture held on disk is read for this showing only
  // When decoding or scaling fails, D is left unwritten and the null bitmap becomes a null image.
  return Holding(pic.image->LoadBitmap(screen_.dc, bytes.data(), bytes.size(), D, T.cx, T.cy));
}

void GdiSurface::TakeSnapshot(PictureItem& pic) {
  char path[MAX_PATH + 16];
  SnapshotPath(pic.origin, path, sizeof path);
  LoadSnapshotFile(pic, path);
}

bool GdiSurface::RenderText(PictureItem& pic, const CString* text) {
  return RenderPictureText(pic, text);
}

SIZE GdiSurface::TextSize(PictureItem& pic) { return pic.image->GetSize(); }

PictureSurface* GdiSurface::TextImage(PictureItem& pic, SIZE T, SIZE* D) {
  // RescaleBitmap releases the rendered pixels, so the text must be rendered again before another
  // TextImage, CopyText or TextSize.
  return Holding(pic.image->RescaleBitmap(screen_.dc, D, T.cx, T.cy));
}

void GdiSurface::CopyText(PictureSurface* target, PictureItem& pic, int x, int y) {
  pic.image->DrawTransparent(DcOf(target), x, y, pic.image->transparentKey);
}

PictureSurface* GdiSurface::ComposeText(PictureSurface* target, PictureItem& pic, POINT letters, const RECT& area) {
  return Holding(
      pic.image->ComposeTransparent(DcOf(target), letters.x, letters.y, area.left, area.top, area.right, area.bottom));
}

void GdiSurface::Fill(PictureSurface* target, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(DcOf(target), &area, brush);
  DeleteObject(brush);
}

void GdiSurface::Copy(PictureSurface* target, int x, int y, int w, int h, PictureSurface* source, int sx, int sy) {
  BitBlt(DcOf(target), x, y, w, h, DcOf(source), sx, sy, SRCCOPY);
}

void GdiSurface::Stretch(PictureSurface* target, const RECT& area, PictureSurface* source, int sw, int sh) {
  // StretchBlt takes extents, not edges: an area of (10, 20)-(110, 70) becomes 100 x 50 at (10,
  // 20).
  StretchBlt(DcOf(target), area.left, area.top, area.right - area.left, area.bottom - area.top, DcOf(source), 0, 0,
             sw, sh, SRCCOPY);
}

void GdiSurface::RunEffect(EffectRun& run, SceneContext& scene) {
  // The engine is only lent this brush, so it has to live until Run has returned.
  HBRUSH brush = CreateSolidBrush(run.background);
  TransitionEngine engine(run.effect);
  engine.SetGeometry(&run.rect, brush, SRCCOPY);
  engine.SetSurfaces(DcOf(run.work), DcOf(run.picture));
  if (IsFadeEffect(run.effect) && run.picture) engine.SetPictureBitmap(static_cast<GdiImage*>(run.picture)->bitmap);
  engine.Run(DcOf(run.target), scene, run.at, run.speed, run.source.x, run.source.y);
  DeleteObject(brush);
}

void GdiSurface::DrawLine(POINT from, POINT to, int penStyle, int penWidth, COLORREF colour) {
  HDC dc = screen_.dc;
  HPEN pen = CreatePen(penStyle, penWidth, colour);
  // If no pen can be made, the line is drawn in the pen the DC already has. A pen of ours is
  // deselected before it is deleted.
  HGDIOBJ previous = pen ? SelectObject(dc, pen) : nullptr;
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  if (previous) SelectObject(dc, previous);
  if (pen) DeleteObject(pen);
}
