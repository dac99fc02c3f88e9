// Slides and staircases: the new picture, or parts of it, moves in over the old one, which stays.
// Straight and diagonal slides are block tables (block_moves); quarters, halves, combs and stairs
// are loops of their own. Every member waits once between frames; straight slides, halves and
// combs also after their last frame.
#include "transitions/block_moves.h"
#include "transitions/effect_families.h"
#include "transitions/effect_ids.h"

namespace {

const MovedBlock kSlideBlocks[] = {
    {false, T0, T0, TW, TY, T0, THY},    // 0 SlideFromTop
    {false, T0, THY, TW, TY, T0, T0},    // 1 SlideFromBottom
    {false, TWX, T0, TX, TH, T0, T0},    // 2 SlideFromRight
    {false, T0, T0, TX, TH, TWX, T0},    // 3 SlideFromLeft
    {false, TX, T0, TWX, TY, T0, THY},   // 4 SlideFromTopRight
    {false, TX, TY, TWX, THY, T0, T0},   // 5 SlideFromBottomRight
    {false, T0, T0, TX, TY, TWX, THY},   // 6 SlideFromTopLeft
    {false, T0, TY, TX, THY, TWX, T0},   // 7 SlideFromBottomLeft
};

const Mover kSlideMovers[] = {
    {SlideFromTop, MoveStraight, 0, 1},
    {SlideFromBottom, MoveStraight, 1, 1},
    {SlideFromRight, MoveStraight | MoveColumns, 2, 1},
    {SlideFromLeft, MoveStraight | MoveColumns, 3, 1},
    {SlideFromTopRight, MoveXFalls | MoveFullCopy, 4, 1},
    {SlideFromBottomRight, MoveXFalls | MoveYFalls, 5, 1},
    {SlideFromTopLeft, MoveFullCopy, 6, 1},
    {SlideFromBottomLeft, MoveYFalls | MoveXStrict | MoveFullCopy, 7, 1},
};

enum Shape { Quarters, Halves, Comb, Stairs };

struct Slide {
  unsigned char id;
  unsigned char shape;
  bool flip;    // halves and combs: the column member, the row member with x and y exchanged
  bool right;   // stairs: wiped from the right edge
  bool bottom;  // stairs: the bottom strip leads
};

const Slide kSlides[] = {
    {QuartersIn, Quarters, false, false, false},
    {HalvesInVertical, Halves, false, false, false},
    {HalvesInHorizontal, Halves, true, false, false},
    {CombRows, Comb, false, false, false},
    {CombColumns, Comb, true, false, false},
    {StairsFromRightTop, Stairs, false, true, false},
    {StairsFromRightBottom, Stairs, false, true, true},
    {StairsFromLeftTop, Stairs, false, false, false},
    {StairsFromLeftBottom, Stairs, false, false, true},
};

// Draws in the row member's coordinates: u is the width, v the height; flipped, x and y change
// places (and so do u = H and v = W).
struct Axes {
  EffectCanvas& c;
  bool flip;
  void Draw(int x, int y, int w, int h, int sx, int sy) const {
    if (flip)
      c.Draw(y, x, h, w, sy, sx);
    else
      c.Draw(x, y, w, h, sx, sy);
  }
};

void RunQuartersIn(EffectCanvas& c, int w, int h, int speed) {
  const int hw = w / 2, hh = h / 2;
  DiagonalStep d(w, h);
  for (;;) {
    const int x = d.X(), y = d.Y();
    c.Draw(0, 0, x, y, hw - x, hh - y);
    c.Draw(2 * hw - x, 0, x, y, hw, hh - y);
    c.Draw(0, h - y, x, y, hw - x, hh);
    c.Draw(w - x, h - y, x, y, hw, hh);
    if (y == hh && x == hw) break;
    d.x = x < hw ? StoreFloat(d.x + d.sx) : (float)hw;
    d.y = y < hh ? StoreFloat(d.y + d.sy) : (float)hh;
    c.FrameWait(speed);
  }
  c.Draw(0, 0, w, h, 0, 0);
}

// Frames k = 0 ... c + 1: the upper half from the top edge, the lower half from the bottom.
void RunHalves(const Axes& a, int u, int v, int speed) {
  const int c = v / 2;
  for (int k = 0; k <= c + 1; ++k) {
    a.Draw(0, 0, u, k, 0, c - k);
    a.Draw(0, v - k, u, k, 0, c);
    a.c.FrameWait(speed);
  }
}

// 8-row strips s = 0 ... v / 8, even ones from the left, odd ones from the right.
void RunComb(const Axes& a, int u, int v, int speed) {
  for (int e = 0; e <= u; ++e) {
    for (int s = 0; s <= v / 8; ++s) {
      const int y = 8 * s, t = y + 8 > v ? v - y : 8;
      if (s % 2 == 0)
        a.Draw(0, y, e, t, u - e, y);
      else
        a.Draw(u - e, y, e, t, 0, y);
    }
    a.c.FrameWait(speed);
  }
}

// Strip i of the list has the delay i; top-leading lists s = 0 ... n - 1 at y = 8s, bottom-leading
// ones k = 0 ... n at y = 8 (n - k), whose first strips may lie wholly below the picture.
void RunStairs(EffectCanvas& c, const Slide& m, int w, int h, int speed) {
  const int n = h / 8 + 1, strips = m.bottom ? n + 1 : n;
  for (int f = 0;; ++f) {
    for (int i = 0; i < strips; ++i) {
      const int e = f - 8 * i, y = m.bottom ? 8 * (n - i) : 8 * i;
      const int sh = y + 8 > h ? h - y : 8;
      if (e <= 0 || e > w || sh <= 0) continue;
      const int x = m.right ? w - e : 0;
      c.Draw(x, y, e, sh, x, y);
    }
    if (f > 8 * n + w) return;
    c.FrameWait(speed);
  }
}

}  // namespace

void RunSlide(EffectCanvas& canvas, int id, int w, int h, int speed) {
  if (w <= 0 || h <= 0) return;  // the float stepping divides by both sides
  if (RunMovers(canvas, kSlideMovers, sizeof kSlideMovers / sizeof *kSlideMovers, kSlideBlocks, id,
                w, h, speed))
    return;
  for (const Slide& m : kSlides) {
    if (m.id != id) continue;
    const Axes axes{canvas, m.flip};
    const int u = m.flip ? h : w, v = m.flip ? w : h;
    switch (m.shape) {
      case Quarters: RunQuartersIn(canvas, w, h, speed); break;
      case Halves:
        RunHalves(axes, u, v, speed);
        canvas.Draw(0, 0, w, h, 0, 0);
        break;
      case Comb: RunComb(axes, u, v, speed); break;
      default: RunStairs(canvas, m, w, h, speed); break;
    }
    return;
  }
}
