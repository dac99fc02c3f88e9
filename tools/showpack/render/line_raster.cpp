#include "tools/showpack/render/line_raster.h"

#include <stdlib.h>

namespace {

const int kNullPen = 5, kInsideFrame = 6;
// What the screen's device context has when nothing set it: its gaps are filled in its background
// colour, and a pen that cannot be made leaves its own black one-pixel pen.
const COLORREF kGapColour = RGB(255, 255, 255);
const COLORREF kDefaultPenColour = RGB(0, 0, 0);

// The one-pixel pens' patterns: pixels on, off, on, ... repeated along the line.
struct Pattern {
  int runs[6];
  int count;
};
const Pattern kPatterns[] = {
    {{18, 6}, 2},                // dash
    {{3, 3}, 2},                 // dot
    {{9, 6, 3, 6}, 4},           // dash-dot
    {{9, 3, 3, 3, 3, 3}, 6},     // dash-dot-dot
};

void Dot(PixelBuffer& b, int x, int y, COLORREF c) {
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
  BYTE* p = b.At(x, y);
  p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c);
}

}  // namespace

// A pen wider than one pixel puts a round dot of its width at every point of the line and is
// solid whatever its style; a one-pixel pen leaves out the last point, as a line drawn to a point
// does, and draws its pattern's gaps in the background colour.
long long RasteriseLine(PixelBuffer& screen, POINT from, POINT to, int penStyle, int penWidth, COLORREF c) {
  if (penStyle == kNullPen) return 0;
  int width = penWidth > 1 ? penWidth : 1;
  if (penStyle < 0 || penStyle > kInsideFrame) penStyle = 0, width = 1, c = kDefaultPenColour;
  const Pattern* pattern = width == 1 && penStyle >= 1 && penStyle <= 4 ? &kPatterns[penStyle - 1] : nullptr;
  int run = 0, left = pattern ? pattern->runs[0] : 0;
  int x = from.x, y = from.y;
  const int x1 = to.x, y1 = to.y;
  const int dx = abs(x1 - x), dy = -abs(y1 - y), sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  const double r = width / 2.0;
  long long drawn = 0;
  for (int err = dx + dy;;) {
    const bool last = x == x1 && y == y1;
    if (last && width == 1) break;
    if (pattern) {
      Dot(screen, x, y, run % 2 == 0 ? c : kGapColour);
      if (--left == 0) run = (run + 1) % pattern->count, left = pattern->runs[run];
    } else if (width == 1) {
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
