// Slides and staircases: exact frames on small pictures, the diagonal stepping's single-precision
// counters, where the full copies come, and "every pixel drawn".
#include "tests/unit/transitions_family_fixture.h"
#include "transitions/block_moves.h"

namespace {

using namespace family_test;

const int kSlideIds[] = {
    QuartersIn,           CombRows,           CombColumns,           SlideFromTop,
    SlideFromBottom,      SlideFromRight,     SlideFromLeft,         SlideFromTopRight,
    SlideFromBottomRight, SlideFromTopLeft,   SlideFromBottomLeft,   HalvesInVertical,
    HalvesInHorizontal,   StairsFromRightTop, StairsFromRightBottom, StairsFromLeftTop,
    StairsFromLeftBottom};

int Draws(const Calls& calls) {
  int n = 0;
  for (const RecordedCall& c : calls) n += c.kind == RecordedCall::Draw;
  return n;
}

TEST(Slides, StraightSlidesWaitAfterEveryFrame) {
  // H = 3: block heights 0 ... 3; the second frame shows picture row 2 at the top.
  EXPECT_EQ(Record(SlideFromTop, 5, 3),
            (Calls{D(0, 0, 5, 0, 0, 3), Wt(), D(0, 0, 5, 1, 0, 2), Wt(), D(0, 0, 5, 2, 0, 1), Wt(),
                   D(0, 0, 5, 3, 0, 0), Wt()}));
  EXPECT_EQ(Record(SlideFromBottom, 4, 2), (Calls{D(0, 2, 4, 0, 0, 0), Wt(), D(0, 1, 4, 1, 0, 0),
                                                  Wt(), D(0, 0, 4, 2, 0, 0), Wt()}));
  EXPECT_EQ(Record(SlideFromRight, 2, 3), (Calls{D(2, 0, 0, 3, 0, 0), Wt(), D(1, 0, 1, 3, 0, 0),
                                                 Wt(), D(0, 0, 2, 3, 0, 0), Wt()}));
  EXPECT_EQ(Record(SlideFromLeft, 2, 3), (Calls{D(0, 0, 0, 3, 2, 0), Wt(), D(0, 0, 1, 3, 1, 0),
                                                Wt(), D(0, 0, 2, 3, 0, 0), Wt()}));
}

TEST(Slides, DiagonalSlides) {
  // W = 4, H = 2: sx = 2, sy = 1; after the third frame Y = 3 > 2 and X = -2 < 0: the full copy.
  EXPECT_EQ(Record(SlideFromTopRight, 4, 2),
            (Calls{D(4, 0, 0, 0, 0, 2), Wt(), D(2, 0, 2, 1, 0, 1), Wt(), D(0, 0, 4, 2, 0, 0),
                   D(0, 0, 4, 2, 0, 0)}));
  // 1024 x 768: 769 frames, the last one drawn at (0, 0), and no copy.
  const Calls corner = Record(SlideFromBottomRight, 1024, 768);
  EXPECT_EQ(Draws(corner), 769);
  EXPECT_EQ(corner.back(), D(0, 0, 1024, 768, 0, 0));
  EXPECT_EQ(corner[corner.size() - 3], D(1, 1, 1023, 767, 0, 0));
  // Both counters pass their ends in the same step: three frames, then the copy.
  EXPECT_EQ(Record(SlideFromTopLeft, 2, 2),
            (Calls{D(0, 0, 0, 0, 2, 2), Wt(), D(0, 0, 1, 1, 1, 1), Wt(), D(0, 0, 2, 2, 0, 0),
                   D(0, 0, 2, 2, 0, 0)}));
  EXPECT_EQ(Record(SlideFromBottomLeft, 2, 2),
            (Calls{D(0, 2, 0, 0, 2, 0), Wt(), D(0, 1, 1, 1, 1, 0), Wt(), D(0, 0, 2, 2, 0, 0),
                   D(0, 0, 2, 2, 0, 0)}));
}

TEST(Slides, DiagonalSteppingIsSinglePrecision) {
  DiagonalStep wide(1024, 768);
  EXPECT_EQ(wide.sx, 1024.0f / 768.0f);
  EXPECT_EQ(wide.sy, 1.0f);
  DiagonalStep high(3, 7);
  EXPECT_EQ(high.sx, 1.0f);
  EXPECT_EQ(high.sy, 7.0f / 3.0f);
  // 1024 / 768 summed 768 times is 1023.9937 in float (1024.00000000001 in double): X has not
  // passed 1024 and moves once more in the step that ends the effect.
  float x = 0;
  for (int i = 0; i < 768; ++i) x += wide.sx;
  int frames = 0;
  for (bool on = true; on; ++frames) on = wide.Step(0);
  EXPECT_LT(x, 1024.0f);
  EXPECT_EQ(wide.x, x + wide.sx);
  EXPECT_EQ(frames, 769);
}

TEST(Slides, QuartersInClampsAFrameLate) {
  // 7 x 3: hw = 3, hh = 1, sx = 7 / 3. X: 0, 2.33, 4.67 (x = 4 = hw + 1, drawn), then clamped.
  const Calls calls = Record(QuartersIn, 7, 3);
  EXPECT_EQ(calls.size(), 4u * 4 + 3 + 1);
  EXPECT_EQ(Calls(calls.begin() + 10, calls.begin() + 14),
            (Calls{D(0, 0, 4, 1, -1, 0), D(2, 0, 4, 1, 3, 0), D(0, 2, 4, 1, -1, 1),
                   D(3, 2, 4, 1, 3, 1)}));
  EXPECT_EQ(Calls(calls.begin() + 15, calls.end()),
            (Calls{D(0, 0, 3, 1, 0, 0), D(3, 0, 3, 1, 3, 0), D(0, 2, 3, 1, 0, 1),
                   D(4, 2, 3, 1, 3, 1), D(0, 0, 7, 3, 0, 0)}));
}

TEST(Slides, HalvesAndCombs) {
  // H = 4: c = 2, frames k = 0 ... 3; frame 3 overshoots from row -1, then the full copy.
  EXPECT_EQ(Record(HalvesInVertical, 5, 4),
            (Calls{D(0, 0, 5, 0, 0, 2), D(0, 4, 5, 0, 0, 2), Wt(), D(0, 0, 5, 1, 0, 1),
                   D(0, 3, 5, 1, 0, 2), Wt(), D(0, 0, 5, 2, 0, 0), D(0, 2, 5, 2, 0, 2), Wt(),
                   D(0, 0, 5, 3, 0, -1), D(0, 1, 5, 3, 0, 2), Wt(), D(0, 0, 5, 4, 0, 0)}));
  EXPECT_EQ(Calls(Record(HalvesInHorizontal, 2, 3)),
            (Calls{D(0, 0, 0, 3, 1, 0), D(2, 0, 0, 3, 1, 0), Wt(), D(0, 0, 1, 3, 0, 0),
                   D(1, 0, 1, 3, 1, 0), Wt(), D(0, 0, 2, 3, -1, 0), D(0, 0, 2, 3, 1, 0), Wt(),
                   D(0, 0, 2, 3, 0, 0)}));
  // H = 16: strips 0, 1 and 2, the last one 0 rows high; even strips from the left.
  const Calls rows = Record(CombRows, 3, 16);
  EXPECT_EQ(rows.size(), 4u * 4);
  EXPECT_EQ(Calls(rows.begin() + 4, rows.begin() + 8),
            (Calls{D(0, 0, 1, 8, 2, 0), D(2, 8, 1, 8, 0, 8), D(0, 16, 1, 0, 2, 16), Wt()}));
  EXPECT_EQ(Calls(rows.end() - 4, rows.end()),
            (Calls{D(0, 0, 3, 8, 0, 0), D(0, 8, 3, 8, 0, 8), D(0, 16, 3, 0, 0, 16), Wt()}));
  const Calls columns = Record(CombColumns, 10, 2);  // strips 8 and 2 columns wide
  EXPECT_EQ(Calls(columns.begin() + 3, columns.begin() + 6),
            (Calls{D(0, 0, 8, 1, 0, 1), D(8, 1, 2, 1, 8, 0), Wt()}));
}

TEST(Slides, Staircases) {
  // W = 16, H = 8: n = 2; strip 0 grows in frames 1 ... 16, strip 1 (y = 8) is empty; the effect
  // ends after frame 33 without a wait.
  Calls want;
  for (int f = 0; f <= 33; ++f) {
    if (f >= 1 && f <= 16) want.push_back(D(16 - f, 0, f, 8));
    if (f < 33) want.push_back(Wt());
  }
  EXPECT_EQ(Record(StairsFromRightTop, 16, 8), want);
  // The bottom-leading list starts below the picture: H = 8 has strips at y = 16, 8 (both empty)
  // and 0, which starts after 16 frames.
  want.clear();
  for (int f = 0; f <= 19; ++f) {
    if (f == 17 || f == 18) want.push_back(D(0, 0, f - 16, 8));
    if (f < 19) want.push_back(Wt());
  }
  EXPECT_EQ(Record(StairsFromLeftBottom, 2, 8), want);
  // H = 12: the bottom strip (y = 8, 4 rows) leads the top one by 8 frames.
  const Calls calls = Record(StairsFromRightBottom, 3, 12);
  EXPECT_EQ(Calls(calls.begin() + 8, calls.begin() + 12),
            (Calls{Wt(), D(2, 8, 1, 4), Wt(), D(1, 8, 2, 4)}));
  EXPECT_EQ(Draws(calls), 6);
  EXPECT_EQ(calls[20], D(2, 0, 1, 8));  // frame 17
}

TEST(Slides, StopChangesNoTransferAndIsNeverTested) {
  for (int id : kSlideIds) {
    const Calls running = Record(id, 19, 11), stopped = Record(id, 19, 11, true);
    EXPECT_EQ(running, stopped) << id;
    for (const RecordedCall& c : running) EXPECT_NE(c.kind, RecordedCall::StopTest) << id;
  }
}

TEST(Slides, EmptyPictureDrawsNothing) {
  // The engine never runs one; the float stepping would divide by zero and never end.
  for (int id : kSlideIds)
    for (const Size& s : {Size{0, 5}, Size{5, 0}, Size{0, 0}})
      EXPECT_TRUE(Record(id, s.w, s.h).empty()) << id;
}

TEST(Slides, EveryMemberEndsWithTheWholeNewPicture) {
  const Size more[] = {{300, 400}, {7, 300}, {300, 7}};
  for (int id : kSlideIds) {
    for (const Size& s : kSizes)
      EXPECT_EQ(RunOnSoftware(id, s.w, s.h).wrong, 0) << id << " on " << s.w << "x" << s.h;
    for (const Size& s : more)
      EXPECT_EQ(RunOnSoftware(id, s.w, s.h).wrong, 0) << id << " on " << s.w << "x" << s.h;
  }
}

}  // namespace
