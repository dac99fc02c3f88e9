// Shared by the tests of the effect families: recorded calls in short form, and a run of one
// effect on the software renderer that counts the pixels that are not what they should be.
#pragma once
#include <gtest/gtest.h>
#include <vector>
#include "transitions/effect_recorder.h"
#include "transitions/software_canvas.h"
#include "transitions/transition_engine.h"

namespace family_test {

typedef std::vector<RecordedCall> Calls;
const int kSpeed = 600;

inline RecordedCall D(int x, int y, int w, int h, int sx, int sy) {
  return RecordedCall{RecordedCall::Draw, x, y, w, h, sx, sy, 0};
}
inline RecordedCall D(int x, int y, int w, int h) { return D(x, y, w, h, x, y); }
inline RecordedCall Snap(int x, int y, int w, int h, int sx, int sy) {
  return RecordedCall{RecordedCall::FromSnapshot, x, y, w, h, sx, sy, 0};
}
inline RecordedCall Wt(int speed = kSpeed, double scale = 1000.0) {
  return RecordedCall{RecordedCall::Wait, speed, 0, 0, 0, 0, 0, scale};
}

inline Calls Record(int id, int w, int h, bool stop = false, int speed = kSpeed) {
  EffectRecorder r;
  r.stopRequested = stop;
  RunEffect(r, id, w, h, speed);
  return r.calls;
}

// Indices of the waits in calls, counted by the transfers made before each.
inline std::vector<int> TransfersBeforeWaits(const Calls& calls) {
  std::vector<int> at;
  int transfers = 0;
  for (const RecordedCall& c : calls) {
    if (c.kind == RecordedCall::Wait) at.push_back(transfers);
    transfers += c.kind == RecordedCall::Draw || c.kind == RecordedCall::FromSnapshot;
  }
  return at;
}

// Picture pixels never have blue 255, the old screen has it everywhere: a pixel left old shows.
inline COLORREF PicturePixel(int x, int y) { return RGB(x * 5, y * 3, (x + 2 * y) & 127); }
const COLORREF kOldScreen = RGB(9, 200, 255);

struct Size {
  int w, h;
};

struct Outcome {
  int wrong;              // screen pixels that differ from the expected final picture
  long long outside;      // requested from outside the work picture or the snapshot
  long long waits;
};

// Runs id on a w x h picture placed at (2, 3) of a larger screen holding the old picture; inside
// the picture the screen should show the new picture (black when toBlack), outside it the old.
inline Outcome RunOnSoftware(int id, int w, int h, bool toBlack = false, int speed = kSpeed) {
  const int px = 2, py = 3;
  SoftwareCanvas c;
  c.screen.Resize(w + 5, h + 4);
  c.screen.Fill(kOldScreen);
  c.picture.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* p = c.picture.At(x, y);
      const COLORREF v = PicturePixel(x, y);
      p[0] = GetRValue(v), p[1] = GetGValue(v), p[2] = GetBValue(v);
    }
  RECT target = {0, 0, w, h};
  TransitionEngine engine(id);
  engine.SetTarget(&target);
  POINT position = {px, py};
  engine.Run(c, position, speed, 0, 0);
  Outcome o = {0, c.outsidePixels, c.waits};
  for (int y = 0; y < c.screen.height; ++y)
    for (int x = 0; x < c.screen.width; ++x) {
      const bool inside = x >= px && x < px + w && y >= py && y < py + h;
      const COLORREF want = !inside ? kOldScreen : toBlack ? 0 : PicturePixel(x - px, y - py);
      o.wrong += c.screen.Pixel(x, y) != want;
    }
  return o;
}

// Sizes for "every pixel drawn": single lines, odd and even, band multiples and a screen.
const Size kSizes[] = {{1, 1},  {1, 7},   {7, 1},   {2, 2},   {5, 3},   {3, 5},    {8, 8},
                       {9, 17}, {16, 20}, {17, 16}, {40, 16}, {41, 31}, {100, 64}, {1024, 768}};

}  // namespace family_test
