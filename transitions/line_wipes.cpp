// Line wipes: the new picture appears one-pixel line by line, each line copied to its own place.
// Rings wait before their end test; every other member waits after every frame, the last included.
#include "transitions/effect_families.h"
#include "transitions/effect_ids.h"

namespace {

enum Shape { Rings, Interlace, Straight, Centre };

struct LineWipe {
  unsigned char id;
  unsigned char shape;
  bool columns;  // walks columns (x) instead of rows (y)
  bool reverse;  // straight wipes: from the far edge
};

const LineWipe kLineWipes[] = {
    {RingsInward, Rings, false, false},      {RingsOutward, Rings, false, false},
    {InterlaceRows, Interlace, false, false}, {InterlaceColumns, Interlace, true, false},
    {WipeDown, Straight, false, false},      {WipeUp, Straight, false, true},
    {WipeLeft, Straight, true, true},        {WipeRight, Straight, true, false},
    {RowsToCentre, Centre, false, false},    {RowsFromCentre, Centre, false, false},
    {ColumnsToCentre, Centre, true, false},  {ColumnsFromCentre, Centre, true, false},
};

struct Lines {
  EffectCanvas& c;
  int w, h;
  bool columns;
  // Row i: draw (0, i, W, 1) from (0, i); column i: draw (i, 0, 1, H) from (i, 0).
  void Line(int i) const {
    if (columns)
      c.Draw(i, 0, 1, h, i, 0);
    else
      c.Draw(0, i, w, 1, 0, i);
  }
};

// Ring k: top and left edges k pixels in, bottom and right edges k - 1 pixels in from the far side.
void RunRingsInward(EffectCanvas& c, int w, int h, int speed) {
  for (int k = 0;; ++k) {
    const int z = w - 2 * k, rh = h - 2 * k;
    c.Draw(k, k, z, 1, k, k);
    if (k > 0) c.Draw(k, h - k, z, 1, k, h - k);
    c.Draw(k, k, 1, rh, k, k);
    if (k > 0) c.Draw(w - k, k, 1, rh + 1, w - k, k);
    if (rh < 1 || z < 1) return;
    c.FrameWait(speed);
  }
}

// Rings from the centre; the horizontal and vertical half-sizes count down independently.
void RunRingsOutward(EffectCanvas& c, int w, int h, int speed) {
  int hy = h / 2, hx = w / 2;
  for (;;) {
    const int z = w - 2 * hx;
    c.Draw(hx, hy, z, 1, hx, hy);
    if (hy > 0) c.Draw(hx, h - hy, z, 1, hx, h - hy);
    const int rh = h - 2 * hy;
    c.Draw(hx, hy, 1, rh, hx, hy);
    if (hx > 0) {
      int h2 = rh + 1;
      if (h2 > h - hy) h2 = h - hy;
      c.Draw(w - hx, hy, 1, h2, w - hx, hy);
    }
    if (hy == 0 && hx == 0) return;
    c.FrameWait(speed);
    if (hx > 0) --hx;
    if (hy > 0) --hy;
  }
}

// 16 passes p of n / 16 + 1 steps; step m draws line p + 16m when it lies inside, and waits anyway.
void RunInterlace(const Lines& l, int n, int speed) {
  for (int p = 0; p < 16; ++p)
    for (int m = 0; m <= n / 16; ++m) {
      if (p + 16 * m < n) l.Line(p + 16 * m);
      l.c.FrameWait(speed);
    }
}

void RunStraight(const Lines& l, int n, bool reverse, int speed) {
  for (int k = 0; k < n; ++k) {
    l.Line(reverse ? n - 1 - k : k);
    l.c.FrameWait(speed);
  }
}

// Frame k draws up to two lines; the effect ends after the frame with 2k + 2 > n. For n >= 1 the
// conditions "k < n" (rows) and "k <= n / 2" (columns) of the to-centre pair never differ.
void RunCentre(const Lines& l, int id, int n, int speed) {
  const int c = n / 2;
  for (int k = 0;; ++k) {
    switch (id) {
      case RowsToCentre:
        if (k < n) l.Line(k);
        if (k > 0) l.Line(n - k);
        break;
      case ColumnsToCentre:
        if (k <= c) l.Line(k);
        if (k > 0) l.Line(n - k);
        break;
      case RowsFromCentre:
        if (k <= c) l.Line(c - k);
        if (c + k < n) l.Line(c + k);
        break;
      default:  // ColumnsFromCentre: misses the last column of an odd width; the full copy follows
        if (k > 0) l.Line(c - k);
        if (k < c) l.Line(c + k);
        break;
    }
    l.c.FrameWait(speed);
    if (2 * k + 2 > n) break;
  }
  if (id == ColumnsFromCentre) l.c.Draw(0, 0, l.w, l.h, 0, 0);
}

}  // namespace

void RunLineWipe(EffectCanvas& canvas, int id, int w, int h, int speed) {
  for (const LineWipe& m : kLineWipes) {
    if (m.id != id) continue;
    const Lines lines{canvas, w, h, m.columns};
    const int n = m.columns ? w : h;
    switch (m.shape) {
      case Rings:
        if (id == RingsInward)
          RunRingsInward(canvas, w, h, speed);
        else
          RunRingsOutward(canvas, w, h, speed);
        break;
      case Interlace: RunInterlace(lines, n, speed); break;
      case Straight: RunStraight(lines, n, m.reverse, speed); break;
      default: RunCentre(lines, id, n, speed); break;
    }
    return;
  }
}
