// The line wipes: exact transfer lists on small pictures, and "every pixel drawn" on many sizes.
#include <gtest/gtest.h>
#include <vector>
#include "transitions/effect_recorder.h"
#include "transitions/software_canvas.h"
#include "transitions/transition_engine.h"

namespace {

typedef std::vector<RecordedCall> Calls;
const int kSpeed = 600;

RecordedCall D(int x, int y, int w, int h, int sx, int sy) {
  return RecordedCall{RecordedCall::Draw, x, y, w, h, sx, sy, 0};
}
RecordedCall D(int x, int y, int w, int h) { return D(x, y, w, h, x, y); }
RecordedCall Wt() { return RecordedCall{RecordedCall::Wait, kSpeed, 0, 0, 0, 0, 0, 1000.0}; }
RecordedCall Row(int y, int w) { return D(0, y, w, 1); }
RecordedCall Col(int x, int h) { return D(x, 0, 1, h); }

Calls Record(int id, int w, int h, bool stop = false) {
  EffectRecorder r;
  r.stopRequested = stop;
  RunEffect(r, id, w, h, kSpeed);
  return r.calls;
}

const int kLineWipeIds[] = {7, 8, 11, 12, 37, 38, 39, 40, 49, 50, 51, 52};

TEST(LineWipes, RingsInwardOnSixByFour) {
  const Calls expected = {
      D(0, 0, 6, 1), D(0, 0, 1, 4), Wt(),                                // ring 0: top row, left column
      D(1, 1, 4, 1), D(1, 3, 4, 1), D(1, 1, 1, 2), D(5, 1, 1, 3), Wt(),  // ring 1
      D(2, 2, 2, 1), D(2, 2, 2, 1), D(2, 2, 1, 0), D(4, 2, 1, 1),        // ring 2: h = 0 ends, no wait
  };
  EXPECT_EQ(Record(RingsInward, 6, 4), expected);
}

TEST(LineWipes, RingsOutwardEndsBeforeItsWait) {
  const Calls square = {D(1, 1, 1, 1), D(1, 1, 1, 1), D(1, 1, 1, 0), D(2, 1, 1, 1), Wt(),
                        D(0, 0, 3, 1), D(0, 0, 1, 2)};
  EXPECT_EQ(Record(RingsOutward, 3, 2), square);
  // Wider than high: once hy is 0 the bottom edge is skipped and only the sides grow.
  const Calls wide = {D(3, 1, 0, 1), D(3, 1, 0, 1), D(3, 1, 1, 0), D(3, 1, 1, 1), Wt(),
                      D(2, 0, 2, 1), D(2, 0, 1, 2), D(4, 0, 1, 2), Wt(),
                      D(1, 0, 4, 1), D(1, 0, 1, 2), D(5, 0, 1, 2), Wt(),
                      D(0, 0, 6, 1), D(0, 0, 1, 2)};
  EXPECT_EQ(Record(RingsOutward, 6, 2), wide);
}

TEST(LineWipes, InterlaceRowsWaitsAlsoOnEmptySteps) {
  const Calls calls = Record(InterlaceRows, 7, 20);
  ASSERT_EQ(calls.size(), 20u + 32u);  // 20 rows; 16 passes of 20 / 16 + 1 = 2 waited steps
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 4), (Calls{Row(0, 7), Wt(), Row(16, 7), Wt()}));
  // Passes 0..3 take four calls each; pass 4 draws row 4, then nothing (row 20), and waits twice.
  EXPECT_EQ(Calls(calls.begin() + 16, calls.begin() + 19), (Calls{Row(4, 7), Wt(), Wt()}));
  EXPECT_EQ(calls.back(), Wt());
  const Calls columns = Record(InterlaceColumns, 17, 3);
  EXPECT_EQ(Calls(columns.begin(), columns.begin() + 4), (Calls{Col(0, 3), Wt(), Col(16, 3), Wt()}));
  EXPECT_EQ(Calls(columns.begin() + 4, columns.begin() + 7), (Calls{Col(1, 3), Wt(), Wt()}));
}

TEST(LineWipes, StraightWipesWaitAfterTheirLastLine) {
  EXPECT_EQ(Record(WipeDown, 4, 3), (Calls{Row(0, 4), Wt(), Row(1, 4), Wt(), Row(2, 4), Wt()}));
  EXPECT_EQ(Record(WipeUp, 4, 3), (Calls{Row(2, 4), Wt(), Row(1, 4), Wt(), Row(0, 4), Wt()}));
  EXPECT_EQ(Record(WipeLeft, 2, 5), (Calls{Col(1, 5), Wt(), Col(0, 5), Wt()}));
  EXPECT_EQ(Record(WipeRight, 2, 5), (Calls{Col(0, 5), Wt(), Col(1, 5), Wt()}));
  // The dimension walked is below 1: nothing at all.
  EXPECT_TRUE(Record(WipeDown, 4, 0).empty());
  EXPECT_TRUE(Record(WipeLeft, 0, 4).empty());
}

TEST(LineWipes, CentreWipes) {
  EXPECT_EQ(Record(RowsToCentre, 3, 5),
            (Calls{Row(0, 3), Wt(), Row(1, 3), Row(4, 3), Wt(), Row(2, 3), Row(3, 3), Wt()}));
  EXPECT_EQ(Record(ColumnsFromCentre, 4, 3),
            (Calls{Col(2, 3), Wt(), Col(1, 3), Col(3, 3), Wt(), Col(0, 3), Wt(), D(0, 0, 4, 3)}));
  // The centre line is drawn twice in the first frame; even heights end one frame later.
  EXPECT_EQ(Record(RowsFromCentre, 3, 4),
            (Calls{Row(2, 3), Row(2, 3), Wt(), Row(1, 3), Row(3, 3), Wt(), Row(0, 3), Wt()}));
  EXPECT_EQ(Record(ColumnsToCentre, 4, 2),
            (Calls{Col(0, 2), Wt(), Col(1, 2), Col(3, 2), Wt(), Col(2, 2), Col(2, 2), Wt()}));
  // An odd width: column 4 is never a line of its own, the closing copy brings it.
  EXPECT_EQ(Record(ColumnsFromCentre, 5, 1),
            (Calls{Col(2, 1), Wt(), Col(1, 1), Col(3, 1), Wt(), Col(0, 1), Wt(), D(0, 0, 5, 1)}));
  EXPECT_EQ(Record(ColumnsFromCentre, 1, 2), (Calls{Wt(), D(0, 0, 1, 2)}));
}

TEST(LineWipes, StopChangesNoTransferAndIsNeverTested) {
  // The pauses shrink inside the canvas's wait; the line wipes themselves run to their end.
  for (int id : kLineWipeIds) {
    const Calls running = Record(id, 9, 7), stopped = Record(id, 9, 7, true);
    EXPECT_EQ(running, stopped) << id;
    for (const RecordedCall& c : running) EXPECT_NE(c.kind, RecordedCall::StopTest) << id;
  }
}

// Picture pixels never have blue 255, the old screen has it everywhere: a pixel left old shows.
COLORREF PicturePixel(int x, int y) { return RGB(x * 5, y * 3, (x + 2 * y) & 127); }
const COLORREF kOldScreen = RGB(9, 200, 255);

struct Size {
  int w, h;
};

TEST(LineWipes, EveryLineWipeEndsWithTheWholeNewPicture) {
  const Size sizes[] = {{1, 1}, {1, 6}, {6, 1}, {2, 2}, {5, 3}, {3, 5}, {7, 9}, {6, 4},
                        {16, 20}, {17, 33}, {40, 31}, {1024, 768}};
  const int px = 2, py = 3;
  for (const Size& s : sizes)
    for (int id : kLineWipeIds) {
      SoftwareCanvas c;
      ASSERT_TRUE(c.screen.Resize(s.w + 5, s.h + 4));
      c.screen.Fill(kOldScreen);
      ASSERT_TRUE(c.picture.Resize(s.w, s.h));
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
          BYTE* p = c.picture.At(x, y);
          const COLORREF v = PicturePixel(x, y);
          p[0] = GetRValue(v), p[1] = GetGValue(v), p[2] = GetBValue(v);
        }
      RECT target = {0, 0, s.w, s.h};
      TransitionEngine engine(id);
      engine.SetTarget(&target);
      POINT position = {px, py};
      engine.Run(c, position, kSpeed, 0, 0);
      int wrong = 0;
      for (int y = 0; y < c.screen.height; ++y)
        for (int x = 0; x < c.screen.width; ++x) {
          const bool inside = x >= px && x < px + s.w && y >= py && y < py + s.h;
          wrong += c.screen.Pixel(x, y) != (inside ? PicturePixel(x - px, y - py) : kOldScreen);
        }
      EXPECT_EQ(wrong, 0) << "effect " << id << " on " << s.w << "x" << s.h;
      // Only the last ring of a one-pixel-wide (high) picture reaches past it: its top edge
      // (left edge) lies one line beyond; the canvas clips it and nothing outside changes.
      long long outside = 0;
      if (id == RingsInward && s.w == 1) outside = s.h > 2 ? s.h - 2 : 0;
      if (id == RingsInward && s.h == 1) outside = s.w > 2 ? s.w - 2 : 0;
      EXPECT_EQ(c.outsidePixels, outside) << "effect " << id << " on " << s.w << "x" << s.h;
    }
}

TEST(LineWipes, WaitCountsPerMember) {
  struct Case {
    int id, w, h, waits;
  } cases[] = {
      {RingsInward, 6, 4, 2},      {RingsInward, 9, 9, 5},     {RingsOutward, 9, 9, 4},
      {RingsOutward, 6, 2, 3},     {InterlaceRows, 3, 15, 16}, {InterlaceColumns, 33, 2, 48},
      {WipeDown, 5, 7, 7},         {WipeLeft, 5, 7, 5},        {RowsToCentre, 1, 5, 3},
      {RowsFromCentre, 1, 6, 4},   {ColumnsToCentre, 1, 1, 1}, {ColumnsFromCentre, 4, 1, 3},
  };
  for (const Case& k : cases) {
    EffectRecorder r;
    RunEffect(r, k.id, k.w, k.h, kSpeed);
    EXPECT_EQ(r.Count(RecordedCall::Wait), k.waits) << k.id << " on " << k.w << "x" << k.h;
    for (const RecordedCall& c : r.calls)
      if (c.kind == RecordedCall::Wait) EXPECT_EQ(c, Wt());
  }
}

}  // namespace
