// Cell patterns: a grid of square cells over the picture, every cell filled with the same small
// pattern at once. The 16-pixel checkers wait once per visited cell and skip what lies outside
// the picture; the 40-pixel grids wait a fixed number of times per frame.
#include "transitions/effect_families.h"
#include "transitions/effect_ids.h"
#include "transitions/picture_clip.h"

namespace {

// cols = ceil(W / s), rows = ceil(H / s); when the chosen count is even both grow by one, so that
// every second cell number makes a checkerboard.
struct Grid {
  int cols, rows;
  Grid(int w, int h, int s, bool rowsOdd)
      : cols(w / s + (w % s != 0)), rows(h / s + (h % s != 0)) {
    if ((rowsOdd ? rows : cols) % 2 == 0) ++cols, ++rows;
  }
  long long Cells() const { return (long long)cols * rows; }
};

struct Checker {
  unsigned char id;
  bool horizontal;  // one-pixel rows (the offset walks y) instead of columns
  bool byColumns;   // cells numbered column by column, and the grid's rows made odd
  bool dither;      // offsets 0, 2 ... 14 over every cell; else 0 ... 15 over the pass's cells
  bool phaseBySum;  // dither phase switched by r + c (checkerboard) instead of r (bricks)
};

const Checker kCheckers[] = {
    {CheckerColumnWipe, false, false, false, false},
    {CheckerRowWipe, true, true, false, false},
    {CheckerColumnDither, false, false, true, false},
    {CheckerRowDither, true, false, true, true},
};

// Along a, the offset's axis (x for column lines), across b; ua and ub are the picture's sides.
void RunChecker(EffectCanvas& c, const Checker& m, int w, int h, int speed) {
  const Grid g(w, h, 16, m.byColumns);
  const long long cells = g.Cells();
  const int ua = m.horizontal ? h : w, ub = m.horizontal ? w : h;
  for (int p = 0; p < 2; ++p)
    for (int o = 0; o < 16; o += m.dither ? 2 : 1)
      for (long long k = m.dither ? 0 : p; k < cells; k += m.dither ? 1 : 2) {
        const int r = (int)(m.byColumns ? k % g.rows : k / g.cols);
        const int col = (int)(m.byColumns ? k / g.rows : k % g.cols);
        const int ca = m.horizontal ? r : col, cb = m.horizontal ? col : r;
        const int d = !m.dither ? 0 : ((m.phaseBySum ? r + col : r) % 2 == 0) ? p : 1 - p;
        const int a0 = 16 * ca + o, a = a0 + d, b = 16 * cb, len = b + 16 > ub ? ub - b : 16;
        if (a0 < ua && b < ub && a < ua) {
          if (m.horizontal)
            c.Draw(b, a, len, 1, b, a);
          else
            c.Draw(a, b, 1, len, a, b);
        }
        c.FrameWait(speed);
      }
}

struct GridMember {
  unsigned char id;
  unsigned char frames;  // frame numbers f = 0 ... frames
  unsigned char waits;   // per frame
  bool doubled;          // waits with speed 2a and scale 3000.0, else a and 1000.0
};

const GridMember kGrids[] = {
    {GridSquaresGrow, 20, 5, true},
    {GridFramesShrink, 20, 5, true},
    {GridDiagonalWipe, 80, 3, false},
};

// Frame f of each cell at (cx, cy): a square grows from the centre (j = f), outlines close in
// (d = 20 - f), or lines i < z = f wipe from the top-left corner.
void DrawCell(const PictureClip& l, int id, int f, int cx, int cy) {
  if (id == GridSquaresGrow) {
    l.Same(cx + 20 - f, cy + 20 - f, 2 * f, 2 * f);
  } else if (id == GridFramesShrink) {
    const int d = 20 - f, x = cx + 20 - d, y = cy + 20 - d;
    l.Same(x, y, 2 * d, 1);
    l.Same(x, y + 2 * d, 2 * d, 1);
    l.Same(x, y, 1, 2 * d);
    l.Same(x + 2 * d, y, 1, 2 * d + 1);
  } else {
    for (int i = 0; i < f; ++i) l.Same(cx, cy + (i < 40 ? i : 40), f - i < 40 ? f - i : 40, 1);
  }
}

void RunGrid(EffectCanvas& c, const GridMember& m, int w, int h, int speed) {
  const Grid g(w, h, 40, false);
  const PictureClip l{c, w, h};  // the cells reach past the picture: clipped to it
  for (int f = 0; f <= m.frames; ++f) {
    for (int r = 0; r < g.rows; ++r)
      for (int col = 0; col < g.cols; ++col) DrawCell(l, m.id, f, 40 * col, 40 * r);
    for (int i = 0; i < m.waits; ++i)
      c.FrameWait(m.doubled ? 2 * speed : speed, m.doubled ? 3.0 * kFrameScale : kFrameScale);
  }
}

}  // namespace

void RunCellPattern(EffectCanvas& canvas, int id, int w, int h, int speed) {
  for (const Checker& m : kCheckers)
    if (m.id == id) return RunChecker(canvas, m, w, h, speed);
  for (const GridMember& m : kGrids)
    if (m.id == id) return RunGrid(canvas, m, w, h, speed);
}
