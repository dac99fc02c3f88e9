// Random-order effects: blocks, rows or columns drawn in a random order, each exactly once, picked
// by position from the pool of the units still missing.
#include "transitions/random_order.h"
#include <vector>
#include "transitions/effect_families.h"
#include "transitions/effect_ids.h"

namespace {

// The units 0 ... n - 1 in fill order. Take(r) removes and returns the unit at position r of the
// current order (the others keep theirs), in O(log n) through a binary indexed tree of counts.
class IndexPool {
public:
  explicit IndexPool(int n) : tree(n + 1), size(n), top(1) {
    for (int i = 1; i <= n; ++i) tree[i] = i & -i;
    while (top * 2 <= n) top *= 2;
  }
  int Size() const { return size; }
  int Take(int r) {
    const int n = (int)tree.size() - 1;
    int pos = 0, rest = r + 1;
    for (int step = top; step > 0; step /= 2)
      if (pos + step <= n && tree[pos + step] < rest) {
        pos += step;
        rest -= tree[pos];
      }
    for (int i = pos + 1; i <= n; i += i & -i) --tree[i];
    --size;
    return pos;
  }

private:
  std::vector<int> tree;
  int size, top;
};

struct RandomOrder {
  unsigned char id;
  unsigned char block;  // side of a square block; 0 for single rows or columns
  bool columns;         // lines: columns instead of rows
};

const RandomOrder kRandomOrders[] = {
    {RandomSmallBlocks, 4, false},
    {RandomBlocks, 8, false},
    {RandomRows, 0, false},
    {RandomColumns, 0, true},
};

}  // namespace

void RunRandomOrderWith(EffectCanvas& c, RandomGen& gen, int id, int w, int h, int speed) {
  const RandomOrder* m = nullptr;
  for (const RandomOrder& k : kRandomOrders)
    if (k.id == id) m = &k;
  if (!m) return;
  const int s = m->block;
  // Blocks are numbered column by column: k = column * rows + row (4 x 4 blocks fill their pool
  // x outer, y inner, which is the same order).
  const int rows = s ? h / s + (h % s != 0) : 0;
  const long long units = s ? (long long)(w / s + (w % s != 0)) * rows : m->columns ? w : h;
  if (units > kMaxPoolUnits) {
    c.Draw(0, 0, w, h, 0, 0);
    return;
  }
  IndexPool pool((int)units);
  while (pool.Size() > 0) {
    const int n = pool.Size();
    gen.SetRange(0, (uint32_t)(n - 1));
    int r = gen.Next();
    if (r > n - 1) r = 0;
    const int k = pool.Take(r);
    if (!s) {
      if (m->columns)
        c.Draw(k, 0, 1, h, k, 0);
      else
        c.Draw(0, k, w, 1, 0, k);
    } else {
      const int x = s * (k / rows), y = s * (k % rows);
      const int bw = x + s > w ? w - x : s, bh = y + s > h ? h - y : s;
      c.Draw(x, y, bw, bh, x, y);
    }
    if (id != RandomSmallBlocks) {
      c.FrameWait(speed);
    } else if (pool.Size() > 0 && c.StopRequested()) {
      return;  // the rest of the pool is discarded
    }
  }
}

void RunRandomOrder(EffectCanvas& canvas, int id, int w, int h, int speed) {
  RandomGen gen(0);
  RunRandomOrderWith(canvas, gen, id, w, h, speed);
}
