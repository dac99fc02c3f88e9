#include "tools/showpack/render/line_raster.h"

#include <stdlib.h>

namespace {

void Dot(PixelBuffer& b, int x, int y, COLORREF c) {
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
  BYTE* p = b.At(x, y);
  p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c);
}

}  // namespace

// A pen of width w puts a round dot of that width at every point of the line; a one-pixel pen
// leaves out the last point, as a line drawn to a point does.
long long RasteriseLine(PixelBuffer& screen, POINT from, POINT to, int penStyle, int penWidth, COLORREF c) {
  if (penStyle == 5) return 0;  // the null pen
  const int width = penWidth > 1 ? penWidth : 1;
  int x = from.x, y = from.y;
  const int x1 = to.x, y1 = to.y;
  const int dx = abs(x1 - x), dy = -abs(y1 - y), sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  const double r = width / 2.0;
  long long drawn = 0;
  for (int err = dx + dy;;) {
    const bool last = x == x1 && y == y1;
    if (last && width == 1) break;
    if (width == 1) {
      Dot(screen, x, y, c);
    } else {
      for (int oy = -width; oy <= width; ++oy)
        for (int ox = -width; ox <= width; ++ox)
          if ((ox + 0.5) * (ox + 0.5) + (oy + 0.5) * (oy + 0.5) <= r * r) Dot(screen, x + ox, y + oy, c);
    }
    ++drawn;
    if (last) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  return drawn * width;
}
