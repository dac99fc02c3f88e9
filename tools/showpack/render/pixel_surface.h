// The display sequence's surface over the pixel buffers of a RenderCanvas: images are pixel
// buffers, the screen is the canvas's, transitions run on the canvas with the engine the runtime
// runs, and every transfer to the screen costs the rendered show's clock its modelled time. Text
// pictures are rasterised by text_raster; a desktop or wallpaper snapshot is the picture the author
// gave for it, else a stand-in.
#pragma once
#include <map>

#include "picture/display_surface.h"
#include "tools/showpack/render/render_scene.h"

class PixelSurface : public DisplaySurface {
 public:
  explicit PixelSurface(RenderCanvas& canvas);
  ~PixelSurface() override;

  SIZE ScreenSize() override;
  PictureSurface* Screen() override;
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
  struct Text {
    PixelBuffer pixels;
    COLORREF key = 0;  // the background a transparent text leaves out
  };
  PixelBuffer& Pixels(PictureSurface* image);
  void Charge(PictureSurface* target, int w, int h);

  RenderCanvas& canvas_;
  PictureSurface* screen_;
  std::map<const PictureItem*, Text> texts_;          // the text each text picture rendered last
  std::map<const PictureItem*, PixelBuffer> taken_;   // the snapshot each snapshot picture took over
};

// The stand-in of a desktop or wallpaper snapshot: a calm grey-blue gradient of the screen's size.
void DrawSnapshotStandIn(int origin, int w, int h, PixelBuffer& out);
