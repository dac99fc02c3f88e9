// Uncover and push: the old picture, kept in a snapshot of the screen area, moves away and uncovers
// the new one (uncover, splits, quarters out) or is pushed out by it (push). Straight and diagonal
// members are block tables (block_moves); the quarters and the splits are loops of their own.
#include "transitions/block_moves.h"
#include "transitions/effect_families.h"
#include "transitions/effect_ids.h"

namespace {

const bool S = true, N = false;  // from the snapshot, from the new picture

const MovedBlock kUncoverBlocks[] = {
    {S, T0, TY, TW, THY, T0, T0},      {N, T0, TY1, TW, T1, T0, TY1},     // 0 UncoverDown
    {S, T0, T0, TW, THY, T0, TY},      {N, T0, THY, TW, T1, T0, THY},     // 2 UncoverUp
    {S, T0, T0, TWX, TH, TX, T0},      {N, TWX, T0, T1, TH, TWX, T0},     // 4 UncoverLeft
    {S, TX, T0, TWX, TH, T0, T0},      {N, TX1, T0, T1, TH, TX1, T0},     // 6 UncoverRight
    {N, T0, T0, TW, TY, T0, THY},      {S, T0, TY, TW, THY, T0, T0},      // 8 PushDown
    {N, T0, THY, TW, TY, T0, T0},      {S, T0, T0, TW, THY, T0, TY},      // 10 PushUp
    {N, TWX, T0, TX, TH, T0, T0},      {S, T0, T0, TWX, TH, TX, T0},      // 12 PushLeft
    {N, T0, T0, TX, TH, TWX, T0},      {S, TX, T0, TWX, TH, T0, T0},      // 14 PushRight
    {S, T0, THY, TWX, TY, TX, T0},     {N, T0, T0, TW, THY, T0, T0},      // 16 UncoverDownLeft
    {N, TWX, THY, TX, TY, TWX, THY},
    {S, T0, T0, TWX, TY, TX, THY},     {N, TWX, T0, TX, TH, TWX, T0},     // 19 UncoverUpLeft
    {N, T0, TY, TWX, THY, T0, TY},
    {S, TX, TY, TWX, THY, T0, T0},     {N, T0, T0, TW, TY, T0, T0},       // 22 UncoverDownRight
    {N, T0, TY, TX, THY, T0, TY},
    {S, TX, T0, TWX, TY, T0, THY},     {N, T0, TY, TW, THY, T0, TY},      // 25 UncoverUpRight
    {N, T0, T0, TX, TY, T0, T0},
    {N, TWX, T0, TX, THY, T0, TY},     {S, T0, T0, TWX, THY, TX, T0},     // 28 PushFromTopRight
    {S, TWX, THY, TX, TY, TWX, T0},    {S, T0, THY, TWX, TY, TX, T0},
    {N, TWX, TY, TX, THY, T0, T0},     {S, T0, T0, TWX, TY, TX, THY},     // 32 PushFromBottomRight
    {S, T0, TY, TWX, THY, TX, TY},     {S, TWX, T0, TX, TY, TWX, THY},
    {N, T0, T0, TX, TY, TWX, THY},     {S, TX, TY, TWX, THY, T0, T0},     // 36 PushFromTopLeft
    {S, TX, T0, TWX, TY, T0, T0},      {S, T0, TY, TX, THY, T0, T0},
    {N, T0, THY, TX, TY, TWX, T0},     {S, TX, T0, TWX, THY, T0, TY},     // 40 PushFromBottomLeft
    {S, T0, T0, TX, THY, T0, TY},      {S, TX, THY, TWX, TY, T0, THY},
};

const unsigned short Rows = MoveStraight | MoveSnapshot, Cols = Rows | MoveColumns;
const unsigned short Diagonal = MoveSnapshot, Copy = MoveFullCopy;
const unsigned short DownLeft = Diagonal | MoveYFalls | MoveXStrict;  // X 0 -> W, Y H -> 0

// 33, 34 and 36 end with a full copy as well: on pictures higher than wide, Y can land just below 0
// while X = W, and the frame that would complete the picture is never drawn.
const Mover kUncoverMovers[] = {
    {UncoverDown, Rows | MoveFromOne, 0, 2},      {UncoverUp, Rows | MoveFromOne, 2, 2},
    {UncoverLeft, Cols | MoveFromOne, 4, 2},      {UncoverRight, Cols | MoveFromOne, 6, 2},
    {PushDown, Rows, 8, 2},                       {PushUp, Rows, 10, 2},
    {PushLeft, Cols, 12, 2},                      {PushRight, Cols, 14, 2},
    {UncoverDownLeft, DownLeft | Copy, 16, 3},    {UncoverUpLeft, DownLeft | Copy, 19, 3},
    {UncoverDownRight, Diagonal, 22, 3},          {UncoverUpRight, DownLeft | Copy, 25, 3},
    {PushFromTopRight, DownLeft | Copy, 28, 4},
    {PushFromBottomRight, Diagonal | MoveYFalls | MoveOwnRule | Copy, 32, 4},
    {PushFromTopLeft, Diagonal | Copy, 36, 4},
    {PushFromBottomLeft, Diagonal | MoveXStrict | MoveYStrict | Copy, 40, 4},
};

// Twelve blocks a frame: per quarter (top-right, top-left, bottom-left, bottom-right) the old
// part from the snapshot, then the two new parts around it.
void RunQuartersOut(EffectCanvas& c, int w, int h, int speed) {
  const int hw = w / 2, hh = h / 2, rx = w - hw, by = h - hh;
  c.TakeSnapshot(w, h);
  DiagonalStep d(w, h);
  for (;;) {
    const int x = d.X(), y = d.Y();
    c.DrawFromSnapshot(hw + x, 0, hw - x, hh - y, hw, y);
    c.Draw(hw, hh - y, hw, y, rx, hh - y);
    c.Draw(hw, 0, x, hh - y, hw, 0);
    c.DrawFromSnapshot(0, 0, hw - x, hh - y, x, y);
    c.Draw(hw - x, 0, x, hh, hw - x, 0);
    c.Draw(0, hh - y, hw - x, y, 0, hh - y);
    c.DrawFromSnapshot(0, hh + y, hw - x, hh - y, x, by);
    c.Draw(0, hh, hw, y, 0, by);
    c.Draw(hw - x, hh + y, x, hh - y, hw - x, by + y);
    c.DrawFromSnapshot(hw + x, hh + y, hw - x, hh - y, rx, hh);
    c.Draw(hw, hh, hw, y, rx, by);
    c.Draw(hw, hh + y, x, hh - y, rx, by + y);
    if (y == hh && x == hw) break;
    if (x < hw) {
      d.x = StoreFloat(d.x + d.sx);
      if (d.X() > hw) d.x = (float)hw;
    }
    if (y < hh) {
      d.y = StoreFloat(d.y + d.sy);
      if (d.Y() > hh) d.y = (float)hh;
    }
    c.FrameWait(speed);
  }
  // The quarters cover 2 hw columns and 2 hh rows: an odd size leaves the last one old.
  if (w % 2 || h % 2) c.Draw(0, 0, w, h, 0, 0);
  c.ReleaseSnapshot();
}

// Frames k = 0 ... m, m = v / 2 + 1: the halves move apart and the line on each side of the gap
// appears. v is the height (rows) or the width (columns), u the other side.
struct SplitLines {
  EffectCanvas& c;
  bool columns;
  int u;
  void New(int at) const {
    if (columns)
      c.Draw(at, 0, 1, u, at, 0);
    else
      c.Draw(0, at, u, 1, 0, at);
  }
  void Old(int at, int n, int from) const {
    if (columns)
      c.DrawFromSnapshot(at, 0, n, u, from, 0);
    else
      c.DrawFromSnapshot(0, at, u, n, 0, from);
  }
};

void RunSplit(EffectCanvas& c, bool columns, int w, int h, int speed) {
  const int v = columns ? w : h, m = v / 2 + 1;
  const SplitLines l{c, columns, columns ? h : w};
  c.TakeSnapshot(w, h);
  for (int k = 0; k <= m; ++k) {
    l.Old(0, m - k, k);
    if (m - k < v) l.New(m - k);  // on v <= 2 the first line lies below the picture: skipped
    if (k + m <= v) {
      l.Old(k + m, v - k - m, m);
      l.New(k + m - 1);
    }
    c.FrameWait(speed);
  }
  c.ReleaseSnapshot();
}

}  // namespace

void RunUncoverPush(EffectCanvas& canvas, int id, int w, int h, int speed) {
  if (w <= 0 || h <= 0) return;  // the float stepping divides by both sides
  if (RunMovers(canvas, kUncoverMovers, sizeof kUncoverMovers / sizeof *kUncoverMovers,
                kUncoverBlocks, id, w, h, speed))
    return;
  if (id == QuartersOut)
    RunQuartersOut(canvas, w, h, speed);
  else if (id == SplitOutVertical || id == SplitOutHorizontal)
    RunSplit(canvas, id == SplitOutHorizontal, w, h, speed);
}
