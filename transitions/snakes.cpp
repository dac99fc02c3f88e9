// Snakes and spirals: the picture is wiped (or pushed in) through 8-pixel bands, one line at a
// time, the direction reversing from band to band, or around the picture toward its centre. They
// pause only after every 10th line (9th in SnakePushColumnsLeft) or every 2nd sliver.
#include "transitions/effect_families.h"
#include "transitions/effect_ids.h"
#include "transitions/picture_clip.h"

namespace {

struct Snake {
  unsigned char id;
  bool rows;     // bands of 8 rows walked column by column, instead of bands of 8 columns
  bool fromFar;  // bands v = 0 ... n + 1 counted back from the right (bottom) edge
  bool push;     // the new band slides in and pushes the old one out
  unsigned char waitEvery;
};

const Snake kSnakes[] = {
    {SnakeColumnsRight, false, false, false, 10},    {SnakeRowsDown, true, false, false, 10},
    {SnakeColumnsLeft, false, true, false, 10},      {SnakeRowsUp, true, true, false, 10},
    {SnakePushColumnsRight, false, false, true, 10}, {SnakePushRowsDown, true, false, true, 10},
    {SnakePushColumnsLeft, false, true, true, 9},    {SnakePushRowsUp, true, true, true, 10},
};

// One band in its own terms: "along" runs with the lines (y for column bands), "across" is the
// band's 8 pixels starting at p.
struct Band {
  const PictureClip& pic;
  bool rows;
  int p;
  void Put(bool snapshot, int along, int len, int sourceAlong) const {
    const int x = rows ? along : p, y = rows ? p : along, w = rows ? len : 8, h = rows ? 8 : len;
    const int sx = rows ? sourceAlong : p, sy = rows ? p : sourceAlong;
    if (snapshot)
      pic.FromSnapshot(x, y, w, h, sx, sy);
    else
      pic.Draw(x, y, w, h, sx, sy);
  }
};

void RunSnakeMember(const PictureClip& pic, const Snake& m, int speed) {
  const int across = m.rows ? pic.h : pic.w, len = m.rows ? pic.w : pic.h;
  const int bands = across / 8 + (m.fromFar ? 2 : 1);
  if (m.push) pic.c.TakeSnapshot(pic.w, pic.h);
  for (int v = 0; v < bands; ++v) {
    const Band band{pic, m.rows, m.fromFar ? across - 8 * v : 8 * v};
    const bool odd = v & 1;
    // Each band runs one line past the picture: i = 0 ... len.
    for (int i = 0; i <= len; ++i) {
      if (!m.push) {
        band.Put(false, odd ? len - i : i, 1, odd ? len - i : i);
      } else if (!odd) {  // in from the top (left), pushing the old band down (right)
        band.Put(false, 0, i, len - i);
        band.Put(true, i, len - i, 0);
      } else {  // in from the bottom (right), pushing the old band up (left)
        band.Put(false, len - i, i, 0);
        band.Put(true, 0, len - i, i);
      }
      if (i % m.waitEvery == 0) pic.c.FrameWait(speed);
    }
  }
  if (m.push) pic.c.ReleaseSnapshot();
}

// A side of a spiral ring as 8-pixel slivers: a vertical side (left or right) is made of 8 x 1
// slivers stacked along y, a horizontal one of 1 x 8 slivers along x. Runs from r or b downward,
// and vertical runs from t, take one sliver more than the side's length.
struct SpiralSide {
  bool vertical;
  bool atFar;  // the right side (x = r - 8) or the bottom side (y = b - 8)
  bool down;  // from r (b) toward l (t)
};

const SpiralSide kSpiralSides[2][4] = {
    // SpiralClockwise: top rightward, right downward, bottom leftward, left upward.
    {{false, false, false}, {true, true, false}, {false, true, true}, {true, false, true}},
    // SpiralCounterClockwise: left downward, bottom rightward, right upward, top leftward.
    {{true, false, false}, {false, true, false}, {true, true, true}, {false, false, true}},
};

void RunSpiral(const PictureClip& pic, bool counter, int speed) {
  int l = 0, t = 0, r = pic.w, b = pic.h;
  for (;;) {
    for (const SpiralSide& s : kSpiralSides[counter]) {
      const int count = (s.vertical ? b - t : r - l) + (s.vertical || s.down ? 1 : 0);
      for (int k = 0; k < count; ++k) {
        if (s.vertical)
          pic.Same(s.atFar ? r - 8 : l, s.down ? b - k : t + k, 8, 1);
        else
          pic.Same(s.down ? r - k : l + k, s.atFar ? b - 8 : t, 1, 8);
        if (k % 2 == 0) pic.c.FrameWait(speed);
      }
    }
    l += 8, t += 8, r -= 8, b -= 8;
    if (r - l < 0 || b - t < 0) return;
  }
}

}  // namespace

void RunSnake(EffectCanvas& canvas, int id, int w, int h, int speed) {
  const PictureClip pic{canvas, w, h};
  if (id == SpiralClockwise || id == SpiralCounterClockwise) {
    RunSpiral(pic, id == SpiralCounterClockwise, speed);
    return;
  }
  for (const Snake& m : kSnakes)
    if (m.id == id) RunSnakeMember(pic, m, speed);
}
