// Diagonal reveals: every frame redraws one run per row whose length follows a slope, each run
// copied to its own place: two fronts from opposite corners, a band widening from a diagonal, or
// two triangles hinged in opposite corners opening like scissors.
//
// Slopes are single precision; a run's length is the product of the slope and an integer, taken
// exactly (in double precision, where it always fits) and truncated, so that every build and
// floating-point unit gives the same runs.
#include "transitions/effect_families.h"
#include "transitions/effect_ids.h"
#include "transitions/picture_clip.h"

namespace {

enum Shape { Fronts, Band, Sweep };

struct Diagonal {
  unsigned char id;
  unsigned char shape;
  bool mirror;  // the other pair of corners (fronts, sweeps) or the other diagonal (bands)
};

const Diagonal kDiagonals[] = {
    {DiagonalFromLowerLeftUpperRight, Fronts, false}, {DiagonalFromLowerRightUpperLeft, Fronts, true},
    {DiagonalBandFalling, Band, false},               {DiagonalBandRising, Band, true},
    {SweepFromLowerLeftUpperRight, Sweep, false},     {SweepFromUpperLeftLowerRight, Sweep, true},
};

int Trunc(float slope, int n) { return (int)((double)slope * n); }

// Frames f = 0 ... H; row k from the bottom gets (f - k) * slope pixels from one side, row k from
// the top as many from the other. The full copy completes what truncation left.
void RunFronts(const PictureClip& pic, bool mirror, int speed) {
  const int w = pic.w, h = pic.h;
  const float slope = (float)w / (float)h;
  for (int f = 0; f <= h; ++f) {
    const int last = mirror && f >= h ? h - 1 : f;  // the mirrored member stops below row H
    for (int k = 0; k <= last; ++k) {
      const int s = Trunc(slope, f - k);
      pic.Same(mirror ? w - s : 0, h - 1 - k, s, 1);
      pic.Same(mirror ? 0 : w - s, k, s, 1);
    }
    pic.c.FrameWait(speed);
  }
  pic.Full();
}

// Frame z: a band z pixels wide centred on the diagonal in every row (cut at the right edge),
// until it has grown to about twice the width. Waits after every 15th frame, at half the speed.
void RunBand(const PictureClip& pic, bool rising, int speed) {
  const int w = pic.w, h = pic.h;
  const float slope = (float)w / (float)h;
  const double reach = (double)slope * (rising ? h + 1 : h);
  for (int z = 0;; ++z) {
    for (int j = rising ? 1 : 0; j < (rising ? h + 1 : h); ++j) {
      const int x0 = Trunc(slope, j) - z / 2;
      pic.Same(x0, rising ? h - j : j, x0 + z > w ? w - x0 : z, 1);
    }
    if (z % 15 == 0) pic.c.FrameWait(speed / 2);
    if (!(reach - z / 2 > 0 || z <= w)) return;
  }
}

// Frames f = 0 ... W: row k's run is k * f / H long from one side, mirrored from the other; the
// last frame fills every row with W / 2 from both sides.
void RunSweep(const PictureClip& pic, bool mirror, int speed) {
  const int w = pic.w, h = pic.h;
  for (int f = 0; f <= w; ++f) {
    const float r = (float)f / (float)h;
    for (int k = 0; k <= h; ++k) {
      const int s = f == w ? w / 2 : Trunc(r, k);
      pic.Same(0, mirror ? h - k : k, s, 1);
      pic.Same(w - s, mirror ? k : h - k, s, 1);
    }
    pic.c.FrameWait(speed);
  }
  if (w % 2 && h % 2) pic.Same(w / 2 - 1, h / 2 - 5, 3, 11);
  // W / 2 from both sides leaves the middle column of an odd width away from the patch's rows.
  if (w % 2) pic.Full();
}

}  // namespace

void RunDiagonal(EffectCanvas& canvas, int id, int w, int h, int speed) {
  if (w <= 0 || h <= 0) return;  // the slopes divide by the height
  const PictureClip pic{canvas, w, h};
  for (const Diagonal& m : kDiagonals) {
    if (m.id != id) continue;
    switch (m.shape) {
      case Fronts: RunFronts(pic, m.mirror, speed); break;
      case Band: RunBand(pic, m.mirror, speed); break;
      default: RunSweep(pic, m.mirror, speed); break;
    }
    return;
  }
}
