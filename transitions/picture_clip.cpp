#include "transitions/picture_clip.h"

// Shrinks [d, d + n) and the matching [s, s + n) until both lie in [0, limit).
static bool ClipAxis(int& d, int& s, int& n, int limit) {
  const int lo = d < s ? d : s;
  if (lo < 0) {
    d -= lo;
    s -= lo;
    n += lo;
  }
  const int hi = d > s ? d : s;
  if (n > limit - hi) n = limit - hi;
  return n > 0;
}

bool PictureClip::Clip(int& x, int& y, int& dw, int& dh, int& sx, int& sy) const {
  return ClipAxis(x, sx, dw, w) && ClipAxis(y, sy, dh, h);
}

void PictureClip::Draw(int x, int y, int dw, int dh, int sx, int sy) const {
  if (Clip(x, y, dw, dh, sx, sy)) c.Draw(x, y, dw, dh, sx, sy);
}

void PictureClip::FromSnapshot(int x, int y, int dw, int dh, int sx, int sy) const {
  if (Clip(x, y, dw, dh, sx, sy)) c.DrawFromSnapshot(x, y, dw, dh, sx, sy);
}
