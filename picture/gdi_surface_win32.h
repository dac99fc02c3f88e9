// The display sequence's surface on a device context: the screen DC of the show, or a memory DC
// standing in for it. Images are memory DCs with a bitmap compatible with it selected.
#pragma once
#include <windows.h>

#include "picture/display_surface.h"

struct GdiImage : PictureSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;  // the DC's bitmap before ours was selected
  bool owned = true;           // false: the screen's DC, which the surface only borrows
  ~GdiImage() override;
};

class GdiSurface : public DisplaySurface {
 public:
  explicit GdiSurface(HDC screen);
  SIZE ScreenSize() override;
  PictureSurface* Screen() override { return &screen_; }
  PictureSurface* MakeImage(int w, int h) override;
  SIZE ImageSize(PictureSurface* image) override;
  PictureSurface* PictureImage(PictureItem& picture, SIZE display, SIZE* decoded) override;
  void TakeSnapshot(PictureItem& picture) override;
  bool RenderText(PictureItem& picture, const CString* text) override;
  SIZE TextSize(PictureItem& picture) override;
  PictureSurface* TextImage(PictureItem& picture, SIZE display, SIZE* decoded) override;
  void CopyText(PictureSurface* target, PictureItem& picture, int x, int y) override;
  PictureSurface* ComposeText(PictureSurface* target, PictureItem& picture, POINT letters, const RECT& area) override;
  void Fill(PictureSurface* target, const RECT& area, COLORREF colour) override;
  void Copy(PictureSurface* target, int x, int y, int w, int h, PictureSurface* source, int sx, int sy) override;
  void Stretch(PictureSurface* target, const RECT& area, PictureSurface* source, int sw, int sh) override;
  void RunEffect(EffectRun& run, SceneContext& scene) override;
  void DrawLine(POINT from, POINT to, int penStyle, int penWidth, COLORREF colour) override;

 private:
  // A new image holding bitmap (null: none, and no image).
  PictureSurface* Holding(HBITMAP bitmap);
  GdiImage screen_;
};
