#include "tools/showpack/render/pixel_player.h"

#include <math.h>
#include <string.h>

#include "framework/msgbox.h"
#include "kit/kit_resize.h"
#include "picture/display_step.h"
#include "picture/move_picture.h"
#include "picture/rgb_image.h"
#include "picture/show_picture.h"
#include "picture/typewriter.h"
#include "show/display_items.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "transitions/transition_engine.h"

namespace {

const char kConversionFailed[] = "Image conversion failed, skipping this image";

SIZE ScreenOf(const PixelBuffer& screen) { return SIZE{screen.width, screen.height}; }

void FillRect(PixelBuffer& b, const RECT& r, COLORREF colour) {
  const int x0 = r.left < 0 ? 0 : (int)r.left, y0 = r.top < 0 ? 0 : (int)r.top;
  const int x1 = r.right > b.width ? b.width : (int)r.right, y1 = r.bottom > b.height ? b.height : (int)r.bottom;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      BYTE* p = b.At(x, y);
      p[0] = GetRValue(colour), p[1] = GetGValue(colour), p[2] = GetBValue(colour);
    }
}

// Pixels of src equal to key leave dst unchanged.
void CopyTransparent(PixelBuffer& dst, int dx, int dy, const PixelBuffer& src, COLORREF key) {
  for (int y = 0; y < src.height; ++y) {
    if (dy + y < 0 || dy + y >= dst.height) continue;
    for (int x = 0; x < src.width; ++x) {
      if (dx + x < 0 || dx + x >= dst.width) continue;
      const BYTE* s = src.At(x, y);
      if (RGB(s[0], s[1], s[2]) == key) continue;
      memcpy(dst.At(dx + x, dy + y), s, 3);
    }
  }
}

// The kit's resampling, as the picture holder scales.
bool Scaled(const PixelBuffer& src, int w, int h, PixelBuffer& out) {
  if (!out.Resize(w, h) || src.width <= 0 || src.height <= 0) return false;
  return KitResizeRgb(src.rgb.data(), src.width, src.height, out.rgb.data(), w, h, 3);
}

// StretchBlt's default stretching: each target pixel takes the nearest source pixel.
void Stretch(const PixelBuffer& src, int sw, int sh, PixelBuffer& dst) {
  if (sw <= 0 || sh <= 0) return;
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x) {
      const int sx = (int)((long long)x * sw / dst.width), sy = (int)((long long)y * sh / dst.height);
      if (sx < src.width && sy < src.height) memcpy(dst.At(x, y), src.At(sx, sy), 3);
    }
}

void TakePlacement(PictureItem& pic, const PlacementProperty& placement) {
  pic.previousPlacement.CopyFrom(pic.currentPlacement);
  pic.currentPlacement.CopyFrom(placement);
}

}  // namespace

void DrawSnapshotStandIn(int origin, int w, int h, PixelBuffer& out) {
  out.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* p = out.At(x, y);
      const int t = h > 1 ? 255 * y / (h - 1) : 0;
      p[0] = (BYTE)(60 + t / 8), p[1] = (BYTE)(80 + t / 6), p[2] = (BYTE)(origin == kOriginDesktop ? 120 + t / 3 : 90 + t / 4);
    }
}

void DrawTextStandIn(const PictureItem& pic, COLORREF key, PixelBuffer& out) {
  const int height = pic.font.lfHeight < 0 ? -pic.font.lfHeight : pic.font.lfHeight > 0 ? pic.font.lfHeight * 4 / 5 : 13;
  const int lineHeight = height < 1 ? 1 : (height * 23 + 19) / 20;  // about a font's cell height
  const double charWidth = height * 0.55;
  std::vector<std::u16string> lines(1);
  const CString& text = pic.text;
  for (size_t i = 0; i < text.GetLength(); ++i) {
    const WORD c = text.UnitAt(i);
    if (c == '\n') lines.emplace_back();
    else if (!(c == '\r' && i + 1 < text.GetLength() && text.UnitAt(i + 1) == '\n')) lines.back() += (char16_t)c;
  }
  size_t widest = 0;
  for (const std::u16string& l : lines) widest = l.size() > widest ? l.size() : widest;
  const int w = (int)(widest * charWidth * 1.02) + 1;
  if (!out.Resize(w, lineHeight * (int)lines.size())) return;
  out.Fill(pic.opaqueText ? pic.backColour : key);
  for (size_t i = 0; i < lines.size(); ++i) {
    const double lineWidth = lines[i].size() * charWidth;
    const int align = pic.textAlign & ~kNoPrefixFormat;
    const double left = align == 1 ? (w - lineWidth) / 2 : align == 2 ? w - lineWidth : 0;
    for (size_t k = 0; k < lines[i].size(); ++k) {
      if (lines[i][k] == ' ') continue;
      const int x0 = (int)(left + k * charWidth + charWidth * 0.12), x1 = (int)(left + (k + 0.88) * charWidth);
      const int top = (int)(i * lineHeight + lineHeight * 0.2), bottom = (int)(i * lineHeight + lineHeight * 0.8);
      FillRect(out, RECT{x0, top, x1 > x0 ? x1 : x0 + 1, bottom}, pic.textColour);
    }
  }
}

void PixelPlayer::PrepareTexts(ItemList& items) {
  for (int i = 0; i < items.GetSize(); ++i) {
    ShowItem* item = items.ItemAt(i);
    if (item->typeId != kPictureItem) continue;
    PictureItem& pic = *static_cast<PictureItem*>(item);
    if (!pic.IsText()) continue;
    PixelBuffer& pixels = texts_[&pic];
    DrawTextStandIn(pic, DefaultBackColour(), pixels);
    pic.decodedWidth = pixels.width;
    pic.decodedHeight = pixels.height;
  }
}

bool PixelPlayer::PicturePixels(PictureItem& pic, SIZE T, SIZE& D, PixelBuffer& out) {
  const bool scale = T.cx != 0 || T.cy != 0;
  auto texts = texts_.find(&pic);
  if (texts != texts_.end()) {
    D = SIZE{texts->second.width, texts->second.height};
    if (!scale) return out = texts->second, true;
    return Scaled(texts->second, T.cx, T.cy, out);
  }
  RgbImage image;
  if (!image.Decode(pic.imageData.data(), pic.imageData.size())) return false;
  D = image.GetSize();
  if (scale) {
    if (!image.Resize(T.cx, T.cy) || !out.Resize(T.cx, T.cy)) return false;
    memcpy(out.rgb.data(), image.scaled, out.rgb.size());
  } else {
    if (!out.Resize(D.cx, D.cy)) return false;
    memcpy(out.rgb.data(), image.picture, out.rgb.size());
  }
  return true;
}

bool PixelPlayer::ShowPicture(PictureItem& pic, const RECT* given, PixelBuffer& target) {
  const SIZE S = ScreenOf(canvas_.screen);
  PlacementProperty& place = pic.currentPlacement;
  SIZE D = {pic.decodedWidth, pic.decodedHeight};
  const int E = ResolveEffect(place);
  const SIZE T = DisplaySize(pic, S);
  const bool isText = pic.IsText();
  const bool transparentText = isText && !pic.opaqueText;
  if (isText) D = SIZE{texts_[&pic].width, texts_[&pic].height};
  if (pic.origin == kOriginDesktop || pic.origin == kOriginWallpaper) {
    // the snapshot becomes the picture's own data, at the screen's size
    PixelBuffer standIn;
    DrawSnapshotStandIn(pic.origin, S.cx, S.cy, standIn);
    texts_[&pic] = standIn;
    pic.origin = kOriginOwnData;
  }
  ShowPlan plan = PlanShow(given, T, D, E, place.currentX, place.currentY, S);
  const RECT& R = plan.rect;
  const COLORREF key = DefaultBackColour();

  if (transparentText && E == 0) {
    CopyTransparent(target, given ? R.left : place.currentX, given ? R.top : place.currentY, texts_[&pic], key);
    canvas_.Drew(D.cx, D.cy);
    pic.shown = 1;
    return true;
  }

  PixelBuffer pixels;
  if (transparentText) {
    if (!RectHasArea(R)) {
      pic.shown = 1;
      return true;
    }
    RECT area = R;
    if (IsFadeEffect(E) && !given)
      area = RECT{area.left + place.currentX, area.top + place.currentY, area.right + place.currentX, area.bottom + place.currentY};
    PixelBuffer composed = target;
    CopyTransparent(composed, place.currentX, place.currentY, texts_[&pic], key);
    if (pixels.Resize(RectWidth(area), RectHeight(area)))
      CopyPixels(pixels, 0, 0, composed, area.left, area.top, pixels.width, pixels.height);
  } else if (!PicturePixels(pic, T, D, pixels)) {
    AfxMessageBox(kConversionFailed, MB_OK);
    return false;
  }

  const COLORREF brush = pic.colour.useScreenColour == 1 ? scene_.GetFillColour() : pic.colour.colour;
  if (IsDirectEffect(E)) {
    PixelBuffer work;
    const int W = RectWidth(R), H = RectHeight(R);
    if (E == 0) {
      if (work.Resize(W > 0 ? W : 0, H > 0 ? H : 0)) {
        work.Fill(brush);
        CopyPixels(work, 0, 0, pixels, 0, 0, W, H);
        const POINT at = given ? POINT{R.left, R.top} : POINT{place.currentX, place.currentY};
        CopyPixels(target, at.x, at.y, work, 0, 0, W, H);
      }
    } else if (work.Resize(S.cx, S.cy)) {
      work.Fill(brush);
      if (E == 2) Stretch(pixels, W, H, work);
      else if (W > 0 && H > 0)
        for (int c = 0; c <= S.cx / W; ++c)
          for (int r = 0; r <= S.cy / H; ++r) CopyPixels(work, c * W, r * H, pixels, 0, 0, W, H);
      CopyPixels(target, 0, 0, work, 0, 0, S.cx, S.cy);
    }
    canvas_.Drew(E == 0 ? W : S.cx, E == 0 ? H : S.cy);
  } else if (RectHasArea(R)) {
    canvas_.picture = pixels;
    canvas_.background = brush;
    TransitionEngine engine(E);
    engine.SetTarget(&R);
    const int speed = 1100 - place.effectSpeed;
    if (transparentText) {
      POINT at = IsFadeEffect(E) ? POINT{place.currentX, place.currentY} : POINT{R.left, R.top};
      engine.Run(canvas_, at, speed, 0, 0);
    } else {
      POINT at = {place.currentX, place.currentY};
      const POINT source = IsFadeEffect(E) ? POINT{0, 0} : plan.offset;
      engine.Run(canvas_, at, speed, source.x, source.y);
      place.currentX = at.x;
      place.currentY = at.y;
    }
    canvas_.ChargeDrawing();
  }
  pic.shown = 1;
  return true;
}

void PixelPlayer::SaveBackground(PictureItem& pic, const PlacementProperty& placement, SIZE size) {
  pic.savedPlacement.CopyFrom(placement);
  Saved& saved = saved_[&pic];
  if (saved.pixels.Resize(size.cx > 0 ? size.cx : 0, size.cy > 0 ? size.cy : 0))
    CopyPixels(saved.pixels, 0, 0, canvas_.screen, placement.startX, placement.startY, size.cx, size.cy);
}

void PixelPlayer::Show(ShowPictureItem& item, SceneContext&) {
  PictureItem* pic = item.display.Picture();
  if (!pic) return;
  const SIZE size = BeginShowing(item.display, *pic, ScreenOf(canvas_.screen));
  if (item.display.placement.saveBackground) SaveBackground(*pic, item.display.placement, size);
  // A line-by-line text shows whole: its stand-in has no letters to type.
  ShowPicture(*pic, nullptr, canvas_.screen);
}

void PixelPlayer::Erase(PictureItem& pic) {
  const RECT area = EraseArea(pic, ScreenOf(canvas_.screen));
  FillRect(canvas_.screen, area, scene_.GetFillColour());
  canvas_.Drew(RectWidth(area), RectHeight(area));
  pic.shown = 0;
}

void PixelPlayer::Hide(HidePictureItem& item, SceneContext&) {
  PictureItem* pic = item.display.Picture();
  if (!pic || !pic->shown) return;
  if (!pic->currentPlacement.saveBackground) return Erase(*pic);
  auto saved = saved_.find(pic);
  if (saved == saved_.end()) return;
  const PixelBuffer& b = saved->second.pixels;
  CopyPixels(canvas_.screen, pic->savedPlacement.currentX, pic->savedPlacement.currentY, b, 0, 0, b.width, b.height);
  canvas_.Drew(b.width, b.height);
  saved_.erase(saved);
}

void PixelPlayer::MoveStep(PictureItem& pic, const PlacementProperty& placement, const PixelBuffer& screenCopy) {
  const POINT p = {pic.currentPlacement.currentX, pic.currentPlacement.currentY};
  const POINT q = {placement.currentX, placement.currentY};
  const MovePlan plan = PlanMove(p, q, ShownSize(pic, ScreenOf(canvas_.screen)));
  if (scene_.StopRequested()) return;
  if (!plan.overlap) {
    Erase(pic);
    TakePlacement(pic, placement);
    ShowPicture(pic, nullptr, canvas_.screen);
    return;
  }
  const RECT& u = plan.all;
  const int w = RectWidth(u), h = RectHeight(u);
  PixelBuffer memory;
  if (!memory.Resize(w, h)) return;
  const bool transparentText = pic.IsText() && !pic.opaqueText;
  if (transparentText || placement.repaintFromScreen)
    CopyPixels(memory, 0, 0, screenCopy, plan.origin.x, plan.origin.y, w, h);
  else
    FillRect(memory, plan.from, scene_.GetFillColour());
  const int effect = pic.currentPlacement.effectId;
  pic.currentPlacement.effectId = 0;
  ShowPicture(pic, &plan.to, memory);
  pic.currentPlacement.effectId = effect;
  for (const RECT& c : plan.corner)
    CopyPixels(memory, c.left, c.top, canvas_.screen, plan.origin.x + c.left, plan.origin.y + c.top, RectWidth(c),
               RectHeight(c));
  CopyPixels(canvas_.screen, plan.origin.x, plan.origin.y, memory, 0, 0, w, h);
  canvas_.Drew(w, h);
  TakePlacement(pic, placement);
}

void PixelPlayer::Move(MovePictureItem& item, SceneContext&) {
  PictureItem* pic = item.display.Picture();
  if (!pic) return;
  PlacementProperty& placement = item.display.placement;
  PlacementProperty working;
  const SIZE size = BeginMove(item.display, *pic, ScreenOf(canvas_.screen), working);
  const PixelBuffer screenCopy = canvas_.screen;
  if (placement.saveBackground) SaveBackground(*pic, working, size);
  item.display.colour.PickColour();
  pic->colour.CopyFrom(item.display.colour);
  bool ended = false;
  while (!scene_.StopRequested()) {
    MoveStep(*pic, working, screenCopy);
    if (scene_.StopRequested() || ended) break;
    if (working.Step())
      ended = true;
    else
      scene_.CalibratedWait((DWORD)working.moveSpeed, 100000.0);
    if (scene_.StopRequested()) break;
    item.display.colour.PickColour();
    pic->colour.CopyFrom(item.display.colour);
  }
  auto saved = saved_.find(pic);
  if (placement.saveBackground && saved != saved_.end())
    CopyPixels(saved->second.pixels, 0, 0, screenCopy, working.currentX, working.currentY, size.cx, size.cy);
  if (placement.saveBackground) pic->savedPlacement.CopyFrom(working);
}

// A pen of width w puts a round dot of that width at every point of the line; a one-pixel pen
// leaves out the last point, as a line drawn to a point does.
void PixelPlayer::Line(LineItem& item, SceneContext&) {
  item.placement.ResolvePositions(0, 0);
  item.colour.PickColour();
  if (item.penStyle == 5) return;  // the null pen
  const COLORREF c = item.colour.colour;
  const int width = item.penWidth > 1 ? item.penWidth : 1;
  int x = item.placement.startX, y = item.placement.startY;
  const int x1 = item.placement.endX, y1 = item.placement.endY;
  const int dx = abs(x1 - x), dy = -abs(y1 - y), sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  const double r = width / 2.0;
  long long drawn = 0;
  for (int err = dx + dy;;) {
    const bool last = x == x1 && y == y1;
    if (last && width == 1) break;
    if (width == 1) {
      FillRect(canvas_.screen, RECT{x, y, x + 1, y + 1}, c);
    } else {
      for (int oy = -width; oy <= width; ++oy)
        for (int ox = -width; ox <= width; ++ox)
          if ((ox + 0.5) * (ox + 0.5) + (oy + 0.5) * (oy + 0.5) <= r * r)
            FillRect(canvas_.screen, RECT{x + ox, y + oy, x + ox + 1, y + oy + 1}, c);
    }
    ++drawn;
    if (last) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  canvas_.Drew((int)(drawn * width), 1);
}

void PixelPlayer::PlayMedia(PlayMediaItem& item, SceneContext&) {
  MediaItem* m = static_cast<MediaItem*>(item.media.source);
  static const char* const kTypes[] = {"WAV", "AVI", "MP3", "none", "MIDI"};
  std::string what = "play " + std::string(m ? (const char*)m->name.text : "?");
  if (m) {
    what += " (" + std::string((const char*)m->fileName);
    if (m->mediaType >= 0 && m->mediaType <= 4) what += std::string(", ") + kTypes[m->mediaType];
    what += ")";
  }
  const PlaybackProperty& pb = item.media.playback;
  media.push_back(MediaStart{canvas_.TickCount() / 1000.0, what, m, true, pb.forever != 0 || (pb.repeat != 0 && !pb.waitUntilDone)});
}

void PixelPlayer::StopMedia(StopMediaItem& item, SceneContext&) {
  MediaItem* m = static_cast<MediaItem*>(item.media.source);
  media.push_back(MediaStart{canvas_.TickCount() / 1000.0, "stop " + std::string(m ? (const char*)m->name.text : "?"), m, false});
}
