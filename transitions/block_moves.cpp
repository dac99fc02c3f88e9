/*
 * Runs table-driven block effects: RunMovers finds a member by id, and RunMover turns its counters
 * into coordinates through Frame and draws its blocks once per frame. Straight members count whole
 * pixels; diagonal ones let DiagonalStep advance two float counters and decide whether another
 * frame follows.
 */
#include "transitions/block_moves.h"

float StoreFloat(float v) {
  // A volatile must really be written to memory and read back, which drops any extra precision
  // held in a register.
  volatile float stored = v;
  return stored;
}

DiagonalStep::DiagonalStep(int width, int height) : x(0), y(0), w((float)width), h((float)height) {
  if (width > height) {
    sx = StoreFloat(w / h);
    sy = 1.0f;
  } else {
    sx = 1.0f;
    sy = StoreFloat(h / w);
  }
}

bool DiagonalStep::Step(unsigned short f) {
  const bool xFalls = f & MoveXFalls, yFalls = f & MoveYFalls;
  // The test includes the end itself, so a counter can go one step past it and then rests there:
  // with w = 4 and sx = 1, x stops at 5.
  if (xFalls ? x >= 0 : x <= w) x = StoreFloat(xFalls ? x - sx : x + sx);
  if (yFalls ? y >= 0 : y <= h) y = StoreFloat(yFalls ? y - sy : y + sy);
  if (yFalls ? y >= 0 : (f & MoveYStrict) ? y < h : y <= h) return true;
  return xFalls ? x >= 0 : (f & MoveXStrict) ? x < w : x <= w;
}

bool DiagonalStep::StepOwn() {
  x = StoreFloat(x + sx);
  // X is not tested on this path, so the effect can end only on a call that found Y at 0 or above.
  if (y < 0) {
    y = 0;
    return true;
  }
  y = StoreFloat(y - sy);
  return y >= 0 || x < w;
}

namespace {

struct Frame {
  int w, h, x, y;
  int Term(unsigned char t) const {
    switch (t) {
      case T1: return 1;
      case TW: return w;
      case TH: return h;
      case TX: return x;
      case TY: return y;
      case TWX: return w - x;
      case THY: return h - y;
      case TX1: return x - 1;
      case TY1: return y - 1;
      default: return 0;
    }
  }
  void Draw(EffectCanvas& c, const MovedBlock* b, int n) const {
    for (; n > 0; --n, ++b) {
      const int bx = Term(b->x), by = Term(b->y), bw = Term(b->w), bh = Term(b->h);
      if (b->fromSnapshot)
        c.DrawFromSnapshot(bx, by, bw, bh, Term(b->sx), Term(b->sy));
      else
        c.Draw(bx, by, bw, bh, Term(b->sx), Term(b->sy));
    }
  }
};

void RunMover(EffectCanvas& c, const Mover& m, const MovedBlock* blocks, int w, int h, int speed) {
  const MovedBlock* b = blocks + m.first;
  // Must precede the first draw, since the snapshot is read from the screen that the blocks then
  // cover.
  if (m.flags & MoveSnapshot) c.TakeSnapshot(w, h);
  Frame f{w, h, 0, 0};
  if (m.flags & MoveStraight) {
    const bool columns = m.flags & MoveColumns;
    const int n = columns ? w : h;
    for (int j = (m.flags & MoveFromOne) ? 1 : 0; j <= n; ++j) {
      (columns ? f.x : f.y) = j;
      f.Draw(c, b, m.count);
      c.FrameWait(speed);
    }
  } else {
    DiagonalStep d(w, h);
    if (m.flags & MoveXFalls) d.x = d.w;
    if (m.flags & MoveYFalls) d.y = d.h;
    for (;;) {
      f.x = d.X();
      f.y = d.Y();
      f.Draw(c, b, m.count);
      // Counters that fail the test are neither drawn nor followed by a wait.
      if (!((m.flags & MoveOwnRule) ? d.StepOwn() : d.Step(m.flags))) break;
      c.FrameWait(speed);
    }
  }
  if (m.flags & MoveFullCopy) c.Draw(0, 0, w, h, 0, 0);
  if (m.flags & MoveSnapshot) c.ReleaseSnapshot();
}

}  // namespace

bool RunMovers(EffectCanvas& c, const Mover* movers, size_t count, const MovedBlock* blocks, int id,
               int w, int h, int speed) {
  for (size_t i = 0; i < count; ++i)
    if (movers[i].id == id) {
      RunMover(c, movers[i], blocks, w, h, speed);
      return true;
    }
  return false;
}
