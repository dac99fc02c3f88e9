// Snakes and spirals: exact transfers and waits on small pictures, "every pixel drawn" on many
// sizes, and transfers clipped to the picture.
#include "tests/unit/transitions_family_fixture.h"

namespace {

using namespace family_test;

const int kSnakeIds[] = {67, 68, 69, 70, 71, 72, 73, 74, 75, 76};

RecordedCall TakeSnap(int w, int h) { return RecordedCall{RecordedCall::Snapshot, 0, 0, w, h, 0, 0, 0}; }
RecordedCall Release() { return RecordedCall{RecordedCall::Release, 0, 0, 0, 0, 0, 0, 0}; }

TEST(Snakes, ColumnsRightWaitsAfterEveryTenthLineOfEachBand) {
  // W = 16, H = 20: bands at x = 0, 8, 16 (the last wholly outside, drawn as nothing); 21 lines a
  // band, the 21st (row 20, and first of all in the upward band) below the picture.
  const Calls calls = Record(SnakeColumnsRight, 16, 20);
  EXPECT_EQ(TransfersBeforeWaits(calls), (std::vector<int>{1, 11, 20, 20, 30, 40, 40, 40, 40}));
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 3), (Calls{D(0, 0, 8, 1), Wt(), D(0, 1, 8, 1)}));
  // The upward band: its line 0 (row 20) is clipped away, its wait stays.
  EXPECT_EQ(Calls(calls.begin() + 23, calls.begin() + 26), (Calls{Wt(), D(8, 19, 8, 1), D(8, 18, 8, 1)}));
  for (const RecordedCall& c : calls)
    if (c.kind == RecordedCall::Wait) EXPECT_EQ(c, Wt());
}

TEST(Snakes, RowsAndFarEdgeBands) {
  // SnakeRowsDown on 3 x 9: bands y = 0 and 8 (the second cut to one row), rightward then leftward.
  EXPECT_EQ(Record(SnakeRowsDown, 3, 9),
            (Calls{D(0, 0, 1, 8), Wt(), D(1, 0, 1, 8), D(2, 0, 1, 8),                      // band 0
                   Wt(), D(2, 8, 1, 1), D(1, 8, 1, 1), D(0, 8, 1, 1)}));                    // band 1
  // SnakeColumnsLeft on 10 x 2: bands x = 10 (outside, waits only), 2, -6 (cut to columns 0, 1).
  EXPECT_EQ(Record(SnakeColumnsLeft, 10, 2),
            (Calls{Wt(), Wt(), D(2, 1, 8, 1), D(2, 0, 8, 1),       // band 0 (nothing), band 1 upward
                   D(0, 0, 2, 1), Wt(), D(0, 1, 2, 1)}));           // band 2 downward
  // SnakeRowsUp on 2 x 3: bands y = 3 (outside) and -5 (cut to rows 0..2), leftward.
  EXPECT_EQ(Record(SnakeRowsUp, 2, 3), (Calls{Wt(), Wt(), D(1, 0, 1, 3), D(0, 0, 1, 3)}));
}

TEST(Snakes, PushStepsMoveBothBands) {
  struct Case {
    int id, w, h;
    Calls calls;
  } cases[] = {
      // Down from the top: the new band's bottom i rows above the old band's top H - i rows.
      {SnakePushColumnsRight, 8, 3,
       {TakeSnap(8, 3), Snap(0, 0, 8, 3, 0, 0), Wt(), D(0, 0, 8, 1, 0, 2), Snap(0, 1, 8, 2, 0, 0),
        D(0, 0, 8, 2, 0, 1), Snap(0, 2, 8, 1, 0, 0), D(0, 0, 8, 3, 0, 0), Wt(), Release()}},
      // In from the left.
      {SnakePushRowsDown, 3, 8,
       {TakeSnap(3, 8), Snap(0, 0, 3, 8, 0, 0), Wt(), D(0, 0, 1, 8, 2, 0), Snap(1, 0, 2, 8, 0, 0),
        D(0, 0, 2, 8, 1, 0), Snap(2, 0, 1, 8, 0, 0), D(0, 0, 3, 8, 0, 0), Wt(), Release()}},
      // Band 0 (y = 8) outside; band 1 (y = 0) is odd: in from the right, the old band pushed left.
      {SnakePushRowsUp, 3, 8,
       {TakeSnap(3, 8), Wt(), Snap(0, 0, 3, 8, 0, 0), Wt(), D(2, 0, 1, 8, 0, 0), Snap(0, 0, 2, 8, 1, 0),
        D(1, 0, 2, 8, 0, 0), Snap(0, 0, 1, 8, 2, 0), D(0, 0, 3, 8, 0, 0), Wt(), Release()}},
  };
  for (const Case& k : cases) EXPECT_EQ(Record(k.id, k.w, k.h), k.calls) << k.id;
}

TEST(Snakes, PushColumnsLeftWaitsAfterEveryNinthStep) {
  // H = 18: waits after steps 0, 9 and 18 of each of the bands x = 8 (outside), 0, -8 (outside).
  const Calls calls = Record(SnakePushColumnsLeft, 8, 18);
  EXPECT_EQ(TransfersBeforeWaits(calls), (std::vector<int>{0, 0, 0, 1, 19, 36, 36, 36, 36}));
  // Band 1 is odd: the new band comes up from the bottom and pushes the old one up.
  EXPECT_EQ(Calls(calls.begin() + 6, calls.begin() + 9),
            (Calls{D(0, 17, 8, 1, 0, 0), Snap(0, 0, 8, 17, 0, 1), D(0, 16, 8, 2, 0, 0)}));
}

TEST(Spirals, ClockwiseOnSixteenSquare) {
  const Calls calls = Record(SpiralClockwise, 16, 16);
  // Ring 0: 16 + 17 + 17 + 17 slivers (the three from or to an edge start or end outside) with a
  // wait after every even one; ring 1 (l = t = r = b = 8): single slivers at its edges.
  EXPECT_EQ(calls.size(), 67u + 38u);
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 5),
            (Calls{D(0, 0, 1, 8), Wt(), D(1, 0, 1, 8), D(2, 0, 1, 8), Wt()}));
  EXPECT_EQ(Calls(calls.begin() + 24, calls.begin() + 26), (Calls{D(8, 0, 8, 1), Wt()}));  // right side
  EXPECT_EQ(Calls(calls.end() - 6, calls.end()),
            (Calls{D(0, 8, 8, 1), Wt(), D(8, 0, 1, 8), Wt(), D(8, 8, 8, 1), Wt()}));
}

TEST(Spirals, CounterClockwiseDrawsAnEmptyHighRing) {
  // 40 x 16: ring 0 leaves (8, 8, 32, 8), height 0, still drawn as ring 1.
  const Calls calls = Record(SpiralCounterClockwise, 40, 16);
  const size_t ring1 = 16 + 40 + 16 + 40 + 9 + 20 + 9 + 21;
  ASSERT_EQ(calls.size(), ring1 + 78);
  EXPECT_EQ(Calls(calls.begin() + ring1, calls.begin() + ring1 + 7),
            (Calls{D(8, 8, 8, 1), Wt(), D(8, 0, 1, 8), Wt(), D(9, 0, 1, 8), D(10, 0, 1, 8), Wt()}));
  const size_t right = ring1 + 2 + 24 + 12;
  EXPECT_EQ(Calls(calls.begin() + right, calls.begin() + right + 4),
            (Calls{D(24, 8, 8, 1), Wt(), D(32, 8, 1, 8), Wt()}));
  EXPECT_EQ(Calls(calls.end() - 3, calls.end()), (Calls{D(9, 8, 1, 8), D(8, 8, 1, 8), Wt()}));
}

TEST(Snakes, EveryMemberEndsWithTheWholeNewPictureAndNothingOutside) {
  for (const Size& s : kSizes)
    for (int id : kSnakeIds) {
      const Outcome o = RunOnSoftware(id, s.w, s.h);
      EXPECT_EQ(o.wrong, 0) << "effect " << id << " on " << s.w << "x" << s.h;
      EXPECT_EQ(o.outside, 0) << "effect " << id << " on " << s.w << "x" << s.h;
    }
}

TEST(Snakes, StopChangesNoTransferAndIsNeverTested) {
  for (int id : kSnakeIds) {
    const Calls running = Record(id, 19, 13), stopped = Record(id, 19, 13, true);
    EXPECT_EQ(running, stopped) << id;
    for (const RecordedCall& c : running) EXPECT_NE(c.kind, RecordedCall::StopTest) << id;
  }
}

TEST(Snakes, WaitCountsPerMember) {
  struct Case {
    int id, w, h, waits;
  } cases[] = {
      {SnakeRowsDown, 20, 16, 9},          {SnakeRowsUp, 20, 16, 12},
      {SnakeColumnsLeft, 16, 5, 4},        {SnakePushColumnsRight, 9, 30, 8},
      {SnakePushRowsDown, 21, 7, 3},       {SnakePushRowsUp, 21, 7, 6},
      {SnakePushColumnsLeft, 7, 9, 4},     {SpiralClockwise, 1, 1, 4},
      {SpiralCounterClockwise, 16, 16, 38},
  };
  for (const Case& k : cases)
    EXPECT_EQ(RunOnSoftware(k.id, k.w, k.h).waits, k.waits) << k.id << " on " << k.w << "x" << k.h;
}

}  // namespace
