/*
 * Implements the display surface in memory: pictures, texts, snapshots and the screen are all
 * pixel buffers behind PictureSurface handles. A picture is decoded, or taken from a stored
 * snapshot, then scaled into a new image that the copying methods transfer to a target. Texts go
 * through RenderText first, which keeps their pixels and key colour per picture for the text
 * methods to use. Fill, Copy, Stretch and CopyText write to their target and then report to
 * Charge, so drawing on the screen costs show time and drawing on another image does not. Effects
 * and lines work directly on the canvas.
 */
#include "tools/showpack/render/pixel_surface.h"

#include <string.h>

#include <utility>

#include "framework/cstring.h"
#include "kit/kit_resize.h"
#include "picture/rgb_image.h"
#include "picture/show_picture.h"
#include "show/picture_item.h"
#include "tools/showpack/render/line_raster.h"
#include "tools/showpack/render/text_raster.h"
#include "transitions/transition_engine.h"

namespace {

// The pixels behind a PictureSurface handle. An ordinary image points at its own buffer; the
// screen's image points at the canvas's buffer instead, so code that goes through pixels needs no
// special case. Copying a PixelImage would leave the copy pointing at the buffer of the first.
struct PixelImage : PictureSurface {
  PixelBuffer own;
  PixelBuffer* pixels = &own;
};

// Fills the part of r that lies inside the buffer; right and bottom are exclusive. With a width of
// 8, a rectangle from -5 to 10 fills columns 0 to 7, and one wholly outside leaves the loops
// nothing to do.
void FillPixels(PixelBuffer& b, const RECT& r, COLORREF colour) {
  const int x0 = r.left < 0 ? 0 : (int)r.left, y0 = r.top < 0 ? 0 : (int)r.top;
  const int x1 = r.right > b.width ? b.width : (int)r.right, y1 = r.bottom > b.height ? b.height : (int)r.bottom;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      BYTE* p = b.At(x, y);
      p[0] = GetRValue(colour), p[1] = GetGValue(colour), p[2] = GetBValue(colour);
    }
}

// Pixels of src equal to key leave dst unchanged.
void CopyKeyed(PixelBuffer& dst, int dx, int dy, const PixelBuffer& src, COLORREF key) {
  for (int y = 0; y < src.height; ++y) {
    // Clipping is done per row and per pixel, so dx and dy may be negative or place src partly
    // beyond dst.
    if (dy + y < 0 || dy + y >= dst.height) continue;
    for (int x = 0; x < src.width; ++x) {
      if (dx + x < 0 || dx + x >= dst.width) continue;
      const BYTE* s = src.At(x, y);
      // The comparison is exact: a colour one step away from the key is copied.
      if (RGB(s[0], s[1], s[2]) == key) continue;
      memcpy(dst.At(dx + x, dy + y), s, 3);
    }
  }
}

// The kit's resampling, as the picture holder scales.
bool Scaled(const PixelBuffer& src, int w, int h, PixelBuffer& out) {
  // out is resized before the source is checked, so after false its size may have changed already.
  if (!out.Resize(w, h) || src.width <= 0 || src.height <= 0) return false;
  return KitResizeRgb(src.rgb.data(), src.width, src.height, out.rgb.data(), w, h, 3);
}

// A picture at T, or as it is for (0, 0).
PictureSurface* ImageAt(const PixelBuffer& picture, SIZE T) {
  PixelImage* image = new PixelImage;
  if (T.cx == 0 && T.cy == 0) {
    image->own = picture;
  } else if (!Scaled(picture, T.cx, T.cy, image->own)) {
    delete image;
    return nullptr;
  }
  return image;
}

}  // namespace

// Blends from top to bottom: t runs from 0 in the first row to 255 in the last, and the guard on h
// avoids dividing by zero for a single row. The last row is (91, 122, 205) for the desktop and
// (91, 122, 153) otherwise.
void DrawSnapshotStandIn(int origin, int w, int h, PixelBuffer& out) {
  out.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* p = out.At(x, y);
      const int t = h > 1 ? 255 * y / (h - 1) : 0;
      p[0] = (BYTE)(60 + t / 8), p[1] = (BYTE)(80 + t / 6), p[2] = (BYTE)(origin == kOriginDesktop ? 120 + t / 3 : 90 + t / 4);
    }
}

// Wraps the canvas's screen buffer in an image without copying it, so drawing through screen_ is
// what the clock's frames show. The canvas must outlive this surface.
PixelSurface::PixelSurface(RenderCanvas& canvas) : canvas_(canvas) {
  PixelImage* screen = new PixelImage;
  screen->pixels = &canvas_.screen;
  screen_ = screen;
}

PixelSurface::~PixelSurface() { delete screen_; }

// The cast is unchecked: a handle passed in must be a PixelImage, as those made here are.
PixelBuffer& PixelSurface::Pixels(PictureSurface* image) { return *static_cast<PixelImage*>(image)->pixels; }

// A transfer to the screen is what the rendered show's clock charges for.
void PixelSurface::Charge(PictureSurface* target, int w, int h) {
  // Compares handles, not buffers, so only the image that Screen returns is charged for.
  if (target == screen_) canvas_.Drew(w, h);
}

SIZE PixelSurface::ScreenSize() { return SIZE{canvas_.screen.width, canvas_.screen.height}; }

PictureSurface* PixelSurface::Screen() { return screen_; }

PictureSurface* PixelSurface::MakeImage(int w, int h) {
  PixelImage* image = new PixelImage;
  // A size of zero or less still yields an image, with its buffer left as constructed, rather than
  // null.
  if (w > 0 && h > 0) image->own.Resize(w, h);
  return image;
}

SIZE PixelSurface::ImageSize(PictureSurface* image) {
  const PixelBuffer& b = Pixels(image);
  return SIZE{b.width, b.height};
}

// D receives the picture's unscaled size, T asks for the scaled one. A snapshot taken for this
// item takes precedence over its image data. Null means the data could not be read, decoded or
// scaled; D may have been set by then.
PictureSurface* PixelSurface::PictureImage(PictureItem& pic, SIZE T, SIZE* D) {
  auto taken = taken_.find(&pic);
  if (taken != taken_.end()) {
    *D = SIZE{taken->second.width, taken->second.height};
    return ImageAt(taken->second, T);
  }
  RgbImage decoded;
  {
    const BlockBytes bytes(pic.imageData);  // a picture held in the payload's file is read for this showing only
    if (!bytes.data() || !decoded.Decode(bytes.data(), bytes.size())) return nullptr;
  }
  *D = decoded.GetSize();
  PixelBuffer picture;
  if (!picture.Resize(D->cx, D->cy)) return nullptr;
  // The byte count comes from the destination, so the decoded picture must hold the same packed
  // three-byte rows.
  memcpy(picture.rgb.data(), decoded.picture, picture.rgb.size());
  decoded.Release(false);
  return ImageAt(picture, T);
}

// A snapshot is of the screen's size. The picture the author gave the snapshot stands for it; the
// one-pixel stand-in build stores when none was given gets the gradient.
void PixelSurface::TakeSnapshot(PictureItem& pic) {
  const SIZE S = ScreenSize();
  // Creates the entry on first use or overwrites the earlier snapshot; from here on PictureImage
  // finds it and no longer decodes the item's data.
  PixelBuffer& taken = taken_[&pic];
  RgbImage given;
  bool decoded;
  {
    const BlockBytes bytes(pic.imageData);
    decoded = bytes.data() && given.Decode(bytes.data(), bytes.size());
  }
  // One dimension above 1 is enough to count as a given picture, so 1 x 2 is used and 1 x 1 is
  // not. A failed decode or resize also falls through to the gradient.
  if (decoded && (given.width > 1 || given.height > 1) &&
      given.Resize(S.cx, S.cy) && taken.Resize(S.cx, S.cy)) {
    memcpy(taken.rgb.data(), given.scaled, taken.rgb.size());
    return;
  }
  DrawSnapshotStandIn(pic.origin, S.cx, S.cy, taken);
}

bool PixelSurface::RenderText(PictureItem& pic, const CString* text) {
  Text& rendered = texts_[&pic];
  // No text, or an empty one, means the item's own text.
  const CString& whole = (!text || text->IsEmpty()) ? pic.text : *text;
  // The key is stored beside the pixels because CopyText and ComposeText must leave out the very
  // colour the text was rasterised on.
  rendered.key = TransparentTextKey(DefaultBackColour(), pic.textColour);
  return RasteriseText(pic, whole, rendered.key, rendered.pixels);
}

SIZE PixelSurface::TextSize(PictureItem& pic) {
  // Indexing adds an entry for an item that has none, so RenderText has to come first for a
  // meaningful size.
  const PixelBuffer& b = texts_[&pic].pixels;
  return SIZE{b.width, b.height};
}

PictureSurface* PixelSurface::TextImage(PictureItem& pic, SIZE T, SIZE* D) {
  const PixelBuffer& b = texts_[&pic].pixels;
  if (b.width <= 0 || b.height <= 0) return nullptr;
  *D = SIZE{b.width, b.height};
  return ImageAt(b, T);
}

void PixelSurface::CopyText(PictureSurface* target, PictureItem& pic, int x, int y) {
  const Text& text = texts_[&pic];
  CopyKeyed(Pixels(target), x, y, text.pixels, text.key);
  Charge(target, text.pixels.width, text.pixels.height);
}

// Builds the finished area off screen: the target's present pixels first, the letters over them.
// The target itself is not changed and nothing is charged until the result is copied.
PictureSurface* PixelSurface::ComposeText(PictureSurface* target, PictureItem& pic, POINT letters, const RECT& area) {
  const Text& text = texts_[&pic];
  PixelImage* image = new PixelImage;
  if (!image->own.Resize(RectWidth(area), RectHeight(area))) {
    delete image;
    return nullptr;
  }
  CopyPixels(image->own, 0, 0, Pixels(target), area.left, area.top, image->own.width, image->own.height);
  // The letters' position is turned from target into area coordinates: letters at x 110 in an area
  // starting at 100 land at 10.
  CopyKeyed(image->own, letters.x - area.left, letters.y - area.top, text.pixels, text.key);
  return image;
}

void PixelSurface::Fill(PictureSurface* target, const RECT& area, COLORREF colour) {
  FillPixels(Pixels(target), area, colour);
  // The whole area is charged, including any part that FillPixels clipped away.
  Charge(target, RectWidth(area), RectHeight(area));
}

void PixelSurface::Copy(PictureSurface* target, int x, int y, int w, int h, PictureSurface* source, int sx, int sy) {
  CopyPixels(Pixels(target), x, y, Pixels(source), sx, sy, w, h);
  Charge(target, w, h);
}

// StretchBlt's default stretching: each target pixel takes the nearest source pixel.
void PixelSurface::Stretch(PictureSurface* target, const RECT& area, PictureSurface* source, int sw, int sh) {
  PixelBuffer& dst = Pixels(target);
  const PixelBuffer& src = Pixels(source);
  const int w = RectWidth(area), h = RectHeight(area);
  // Leaves before the divisions below could meet a zero width or height.
  if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return;
  for (int y = 0; y < h; ++y) {
    if (area.top + y < 0 || area.top + y >= dst.height) continue;
    for (int x = 0; x < w; ++x) {
      if (area.left + x < 0 || area.left + x >= dst.width) continue;
      // Truncation picks the source pixel: from 2 columns to 4, x of 0, 1, 2, 3 reads 0, 0, 1, 1.
      // The product is taken in 64 bits so large sizes cannot overflow it.
      const int sx = (int)((long long)x * sw / w), sy = (int)((long long)y * sh / h);
      if (sx < src.width && sy < src.height) memcpy(dst.At(area.left + x, area.top + y), src.At(sx, sy), 3);
    }
  }
  Charge(target, w, h);
}

void PixelSurface::RunEffect(EffectRun& run, SceneContext&) {
  canvas_.picture = Pixels(run.picture);
  canvas_.background = run.background;
  TransitionEngine engine(run.effect);
  engine.SetTarget(&run.rect);
  // The engine draws on the canvas's screen: another target stands in for it meanwhile.
  PixelBuffer& target = Pixels(run.target);
  const bool other = &target != &canvas_.screen;
  // Exchanges the buffers' contents, so run.target's handle stays valid. The second swap, after
  // the run, must mirror this one, or the screen would keep the target's pixels.
  if (other) std::swap(target, canvas_.screen);
  engine.Run(canvas_, run.at, run.speed, run.source.x, run.source.y);
  if (other) std::swap(target, canvas_.screen);
  // Turns drawing cost still pending after the effect's last wait into show time.
  canvas_.ChargeDrawing();
}

void PixelSurface::DrawLine(POINT from, POINT to, int penStyle, int penWidth, COLORREF colour) {
  if (penStyle == 5) return;  // the null pen draws nothing, at no cost
  const long long drawn = RasteriseLine(canvas_.screen, from, to, penStyle, penWidth, colour);
  // The number of pixels drawn is charged as a transfer one row high.
  canvas_.Drew((int)drawn, 1);
}
