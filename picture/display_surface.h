// The drawing surface the display sequence (display_sequence.h) is written against: the runtime's
// draws with GDI on the screen DC (gdi_surface_win32), the tools' into pixel buffers with a font
// rasteriser of their own (tools/showpack/render/pixel_surface). Images are what a surface makes:
// the screen itself, work areas, a picture's pixels, a saved background; drawing into any of them
// is the same call. The surface makes and the caller deletes them (the screen stays the surface's).
#pragma once
#include "framework/wintypes.h"

class CString;
class PictureItem;
class SceneContext;

// An image of one surface: deleting it releases what it holds.
struct PictureSurface {
  virtual ~PictureSurface() = default;
};

// One transition: the engine composes picture over work and draws it onto target (the screen) at
// `at`, which it may move (a picture cut at the screen's left or top edge).
struct EffectRun {
  PictureSurface* target = nullptr;
  PictureSurface* work = nullptr;     // the composed picture, rect's size
  PictureSurface* picture = nullptr;  // the picture as made (the fades read it whole)
  int effect = 0;
  RECT rect = {0, 0, 0, 0};
  COLORREF background = 0;
  int speed = 0;                      // 1100 - the item's effect speed
  POINT at = {0, 0};
  POINT source = {0, 0};              // where in picture the composed area starts
};

class DisplaySurface {
 public:
  virtual ~DisplaySurface() = default;

  virtual SIZE ScreenSize() = 0;
  virtual PictureSurface* Screen() = 0;
  // A w x h image of the screen's format, its pixels unset; a size that cannot be made gives an
  // image that holds nothing (drawing into it or from it does nothing).
  virtual PictureSurface* MakeImage(int w, int h) = 0;
  // The size of what the image holds ((0, 0) for nothing).
  virtual SIZE ImageSize(PictureSurface* image) = 0;

  // An image picture's pixels at display (or its own size for (0, 0)); *decoded its own size.
  // Null when they cannot be had.
  virtual PictureSurface* PictureImage(PictureItem& picture, SIZE display, SIZE* decoded) = 0;
  // Takes the desktop or wallpaper snapshot the picture stands for as its own data.
  virtual void TakeSnapshot(PictureItem& picture) = 0;

  // Renders the text picture's text (or the prefix text of it) into the pixels the picture holds;
  // false when it cannot be rendered. TextSize is the size of what was rendered last.
  virtual bool RenderText(PictureItem& picture, const CString* text) = 0;
  virtual SIZE TextSize(PictureItem& picture) = 0;
  // The rendered text as an image at display (or as rendered for (0, 0)); null when none.
  virtual PictureSurface* TextImage(PictureItem& picture, SIZE display, SIZE* decoded) = 0;
  // The rendered text drawn onto target at (x, y), its transparent key colour left out.
  virtual void CopyText(PictureSurface* target, PictureItem& picture, int x, int y) = 0;
  // A new image of target's area with the rendered text drawn as CopyText draws it at letters.
  virtual PictureSurface* ComposeText(PictureSurface* target, PictureItem& picture, POINT letters,
                                      const RECT& area) = 0;

  virtual void Fill(PictureSurface* target, const RECT& area, COLORREF colour) = 0;
  // w x h of source at (sx, sy) to target at (x, y).
  virtual void Copy(PictureSurface* target, int x, int y, int w, int h, PictureSurface* source, int sx,
                    int sy) = 0;
  // sw x sh of source at (0, 0) stretched over area of target.
  virtual void Stretch(PictureSurface* target, const RECT& area, PictureSurface* source, int sw, int sh) = 0;
  virtual void RunEffect(EffectRun& run, SceneContext& scene) = 0;
  // A line on the screen from `from` to `to`, the end point left out, in the pen of the style,
  // width and colour.
  virtual void DrawLine(POINT from, POINT to, int penStyle, int penWidth, COLORREF colour) = 0;
};
