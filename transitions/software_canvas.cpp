/*
 * Effects run here on plain memory: Compose builds work from picture over the background, and the
 * draw calls copy rectangles of work or snapshot onto screen, shifted by originX and originY.
 * CopyPixels does the clipping for them, so rectangles may hang over an edge. Morph and fade
 * instead lend the caller four-byte pixel buffers between Begin and End, and each Put converts
 * their current bytes and copies them to screen.
 */
#include "transitions/software_canvas.h"
#include <string.h>

// Zero sides are accepted and give an empty buffer. Both limits apply: 32767 x 2048 is 67106816
// pixels and passes, while 32767 x 2049 exceeds 67108864 and fails. Success blacks out the old
// pixels even when the size is unchanged.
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
  // Both starts shift by the same amount so that pixels stay paired: a = -2, b = 0, n = 5 becomes
  // 0, 2, 3. n can end up negative, so callers must test it for > 0.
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
  // With sx = -3, w = 10 and src.width = 5, aw goes from 10 to 7 to 5, leaving 5 columns outside.
  // Pixels cut off by dst alone are not counted.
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
  // Must precede the copy: the background remains wherever picture does not reach.
  work.Fill(background);
  CopyPixels(work, 0, 0, picture, sx, sy, w, h);
}

void SoftwareCanvas::Draw(int x, int y, int w, int h, int sx, int sy) {
  ++transfers;
  outsidePixels += CopyPixels(screen, originX + x, originY + y, work, sx, sy, w, h);
}

void SoftwareCanvas::TakeSnapshot(int w, int h) {
  // Parts of the area beyond the screen stay black in the snapshot and later count as inside it.
  if (snapshot.Resize(w > 0 ? w : 0, h > 0 ? h : 0))
    CopyPixels(snapshot, 0, 0, screen, originX, originY, w, h);
}

void SoftwareCanvas::DrawFromSnapshot(int x, int y, int w, int h, int sx, int sy) {
  ++transfers;
  outsidePixels += CopyPixels(screen, originX + x, originY + y, snapshot, sx, sy, w, h);
}

// The size drops to 0 as well, so a later DrawFromSnapshot copies nothing and counts its whole
// request as outside.
void SoftwareCanvas::ReleaseSnapshot() { snapshot = PixelBuffer(); }

void SoftwareCanvas::FillBlack(int x, int y, int w, int h) {
  PixelBuffer black;
  // Resize zeroes the bytes, which supplies the black.
  if (w > 0 && h > 0 && black.Resize(w, h))
    CopyPixels(screen, originX + x, originY + y, black, 0, 0, w, h);
}

void SoftwareCanvas::FrameWait(int, double) { ++waits; }

namespace {

// Blue, green, red, 0: the pixel layout of a 32-bit device-independent section.
void PutQuad(BYTE* q, const BYTE* rgb) {
  q[0] = rgb[2];
  q[1] = rgb[1];
  q[2] = rgb[0];
  q[3] = 0;
}
void TakeQuad(BYTE* rgb, const BYTE* q) {
  rgb[0] = q[2];
  rgb[1] = q[1];
  rgb[2] = q[0];
}

void ToQuads(const PixelBuffer& area, std::vector<BYTE>& quads) {
  quads.resize((size_t)area.width * area.height * 4);
  for (size_t i = 0, n = (size_t)area.width * area.height; i < n; ++i) PutQuad(&quads[4 * i], &area.rgb[3 * i]);
}

}  // namespace

// Pixels outside the source read as black.
bool SoftwareCanvas::BeginMorph(int w, int h, MorphBits& bits) {
  PixelBuffer now, goal;
  if (w <= 0 || h <= 0 || !now.Resize(w, h) || !goal.Resize(w, h)) return false;
  CopyPixels(now, 0, 0, screen, originX, originY, w, h);
  CopyPixels(goal, 0, 0, work, 0, 0, w, h);
  ToQuads(now, morphCurrent);
  ToQuads(goal, morphTarget);
  morphWidth = w;
  morphHeight = h;
  // These point into the member vectors, so they hold only until EndMorph or the next BeginMorph.
  bits.current = morphCurrent.data();
  bits.target = morphTarget.data();
  bits.size = (DWORD)morphCurrent.size();
  return true;
}

void SoftwareCanvas::PutMorph() {
  PixelBuffer area;
  if (morphCurrent.empty() || !area.Resize(morphWidth, morphHeight)) return;
  for (size_t i = 0, n = (size_t)morphWidth * morphHeight; i < n; ++i) TakeQuad(&area.rgb[3 * i], &morphCurrent[4 * i]);
  CopyPixels(screen, originX, originY, area, 0, 0, morphWidth, morphHeight);
}

void SoftwareCanvas::EndMorph() {
  morphCurrent.clear();
  morphTarget.clear();
  morphWidth = morphHeight = 0;
}

// The sections hold the picture as a 32-bit device-independent bitmap would: bottom-up rows of
// blue-green-red-unused.
bool SoftwareCanvas::BeginFade(FadeBits& bits) {
  const int w = picture.width, h = picture.height;
  if (w <= 0 || h <= 0) return false;
  const size_t stride = (size_t)w * 4;
  fadeSource.assign(stride * h, 0);
  fadeOutput.assign(stride * h, 0);
  for (int y = 0; y < h; ++y) {
    // Rows are flipped: with h = 3, picture row 0 goes to buffer row 2.
    BYTE* row = &fadeSource[stride * (h - 1 - y)];
    for (int x = 0; x < w; ++x) PutQuad(row + 4 * x, picture.At(x, y));
  }
  fade.source = fadeSource.data();
  fade.output = fadeOutput.data();
  fade.size = (DWORD)(stride * h);
  fade.width = w;
  fade.height = fade.rows = h;
  // The caller gets a copy of the struct but shares the bytes, so PutFade sees what is written
  // through bits.output.
  bits = fade;
  return true;
}

void SoftwareCanvas::PutFade() {
  if (!fade.output) return;
  PixelBuffer area;
  area.Resize(fade.width, fade.rows);
  const size_t stride = (size_t)fade.width * 4;
  for (int y = 0; y < fade.rows; ++y) {
    // Undoes the bottom-up order; the flip depends on height, while rows sets how many are drawn
    // from the top.
    const BYTE* row = fade.output + stride * (fade.height - 1 - y);
    for (int x = 0; x < fade.width; ++x) TakeQuad(area.At(x, y), row + 4 * x);
  }
  CopyPixels(screen, originX, originY, area, 0, 0, fade.width, fade.rows);
}

void SoftwareCanvas::EndFade() {
  fadeSource.clear();
  fadeOutput.clear();
  fade = FadeBits();
}
