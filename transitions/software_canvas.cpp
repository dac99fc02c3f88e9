#include "transitions/software_canvas.h"
#include <string.h>

bool PixelBuffer::Resize(int w, int h) {
  if (w < 0 || h < 0 || w > kMaxPixelBufferSide || h > kMaxPixelBufferSide ||
      (long long)w * h > kMaxPixelBufferPixels)
    return false;
  width = w;
  height = h;
  rgb.assign((size_t)w * h * 3, 0);
  return true;
}

void PixelBuffer::Fill(COLORREF colour) {
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    rgb[i] = GetRValue(colour);
    rgb[i + 1] = GetGValue(colour);
    rgb[i + 2] = GetBValue(colour);
  }
}

// Shrinks [a, a + n) and the matching [b, b + n) so that both lie in [0, limA) and [0, limB).
static void Clip(long long& a, long long& b, long long& n, long long limA, long long limB) {
  long long lo = a < b ? a : b;
  if (lo < 0) { a -= lo; b -= lo; n += lo; }
  if (a + n > limA) n = limA - a;
  if (b + n > limB) n = limB - b;
}

long long CopyPixels(PixelBuffer& dst, int dx, int dy, const PixelBuffer& src, int sx, int sy,
                     int w, int h) {
  if (w <= 0 || h <= 0) return 0;
  // The part of the request that lies inside src decides what counts as outside.
  long long ax = sx, ay = sy, aw = w, ah = h, ux = 0, uy = 0;
  Clip(ax, ux, aw, src.width, aw);
  Clip(ay, uy, ah, src.height, ah);
  const long long inside = (aw > 0 && ah > 0) ? aw * ah : 0;
  long long x0 = dx, y0 = dy, cw = w, ch = h, s0 = sx, t0 = sy;
  Clip(x0, s0, cw, dst.width, src.width);
  Clip(y0, t0, ch, dst.height, src.height);
  if (cw > 0 && ch > 0)
    for (long long r = 0; r < ch; ++r)
      memcpy(dst.At((int)x0, (int)(y0 + r)), src.At((int)s0, (int)(t0 + r)), (size_t)cw * 3);
  return (long long)w * h - inside;
}

void SoftwareCanvas::Compose(int w, int h, int sx, int sy) {
  if (!work.Resize(w > 0 ? w : 0, h > 0 ? h : 0)) return;
  work.Fill(background);
  CopyPixels(work, 0, 0, picture, sx, sy, w, h);
}

void SoftwareCanvas::Draw(int x, int y, int w, int h, int sx, int sy) {
  ++transfers;
  outsidePixels += CopyPixels(screen, originX + x, originY + y, work, sx, sy, w, h);
}

void SoftwareCanvas::TakeSnapshot(int w, int h) {
  if (snapshot.Resize(w > 0 ? w : 0, h > 0 ? h : 0))
    CopyPixels(snapshot, 0, 0, screen, originX, originY, w, h);
}

void SoftwareCanvas::DrawFromSnapshot(int x, int y, int w, int h, int sx, int sy) {
  ++transfers;
  outsidePixels += CopyPixels(screen, originX + x, originY + y, snapshot, sx, sy, w, h);
}

void SoftwareCanvas::ReleaseSnapshot() { snapshot = PixelBuffer(); }

void SoftwareCanvas::FillBlack(int x, int y, int w, int h) {
  PixelBuffer black;
  if (w > 0 && h > 0 && black.Resize(w, h))
    CopyPixels(screen, originX + x, originY + y, black, 0, 0, w, h);
}

void SoftwareCanvas::FrameWait(int, double) { ++waits; }

// Pixels outside the source read as black.
void SoftwareCanvas::Area(bool fromWork, int w, int h, BYTE* rgb) {
  PixelBuffer area;
  if (!area.Resize(w, h)) return;
  if (fromWork)
    CopyPixels(area, 0, 0, work, 0, 0, w, h);
  else
    CopyPixels(area, 0, 0, screen, originX, originY, w, h);
  memcpy(rgb, area.rgb.data(), area.rgb.size());
}

bool SoftwareCanvas::ReadScreen(int w, int h, BYTE* rgb) {
  Area(false, w, h, rgb);
  return true;
}

bool SoftwareCanvas::ReadWork(int w, int h, BYTE* rgb) {
  Area(true, w, h, rgb);
  return true;
}

void SoftwareCanvas::PutScreen(const BYTE* rgb, int w, int h) {
  PixelBuffer area;
  if (!area.Resize(w, h)) return;
  memcpy(area.rgb.data(), rgb, area.rgb.size());
  CopyPixels(screen, originX, originY, area, 0, 0, w, h);
}

// The sections hold the picture as a device-independent bitmap would: bottom-up rows of
// blue-green-red, each row padded to 4 bytes.
bool SoftwareCanvas::BeginFade(FadeBits& bits) {
  const int w = picture.width, h = picture.height;
  if (w <= 0 || h <= 0) return false;
  const size_t stride = (size_t)((w * 24 + 31) / 8) & ~(size_t)3;
  fadeSource.assign(stride * h, 0);
  fadeOutput.assign(stride * h, 0);
  for (int y = 0; y < h; ++y) {
    BYTE* row = &fadeSource[stride * (h - 1 - y)];
    for (int x = 0; x < w; ++x) {
      const BYTE* p = picture.At(x, y);
      row[3 * x] = p[2];
      row[3 * x + 1] = p[1];
      row[3 * x + 2] = p[0];
    }
  }
  fade.source = fadeSource.data();
  fade.output = fadeOutput.data();
  fade.size = (DWORD)(stride * h);
  fade.width = w;
  fade.height = fade.rows = h;
  bits = fade;
  return true;
}

void SoftwareCanvas::PutFade() {
  if (!fade.output) return;
  PixelBuffer area;
  area.Resize(fade.width, fade.rows);
  const size_t stride = fade.size / fade.height;
  for (int y = 0; y < fade.rows; ++y) {
    const BYTE* row = fade.output + stride * (fade.height - 1 - y);
    for (int x = 0; x < fade.width; ++x) {
      BYTE* p = area.At(x, y);
      p[0] = row[3 * x + 2];
      p[1] = row[3 * x + 1];
      p[2] = row[3 * x];
    }
  }
  CopyPixels(screen, originX, originY, area, 0, 0, fade.width, fade.rows);
}

void SoftwareCanvas::EndFade() {
  fadeSource.clear();
  fadeOutput.clear();
  fade = FadeBits();
}
