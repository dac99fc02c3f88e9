// Diagonal reveals: exact runs of small pictures, the band's end test, the sweeps' closing patch,
// and "every pixel drawn" with nothing outside the picture touched.
#include <algorithm>
#include "tests/unit/transitions_family_fixture.h"

namespace {

using namespace family_test;

const int kDiagonalIds[] = {61, 62, 63, 64, 77, 78};

// The calls after the n-th wait (0: from the start) up to and including the next wait.
Calls Frame(const Calls& calls, int n) {
  auto isWait = [](const RecordedCall& c) { return c.kind == RecordedCall::Wait; };
  auto from = calls.begin();
  for (int i = 0; i < n; ++i) from = std::find_if(from, calls.end(), isWait) + 1;
  auto to = std::find_if(from, calls.end(), isWait);
  return Calls(from, to == calls.end() ? to : to + 1);
}

TEST(Diagonals, FrontsFromLowerLeftAndUpperRight) {
  // W = 8, H = 4, slope 2: empty runs (frame 0, and k = f) draw nothing.
  EXPECT_EQ(Record(DiagonalFromLowerLeftUpperRight, 8, 4),
            (Calls{Wt(),                                                                // f = 0
                   D(0, 3, 2, 1), D(6, 0, 2, 1), Wt(),                                  // f = 1
                   D(0, 3, 4, 1), D(4, 0, 4, 1), D(0, 2, 2, 1), D(6, 1, 2, 1), Wt(),    // f = 2
                   D(0, 3, 6, 1), D(2, 0, 6, 1), D(0, 2, 4, 1), D(4, 1, 4, 1),          // f = 3
                   D(0, 1, 2, 1), D(6, 2, 2, 1), Wt(),
                   D(0, 3, 8, 1), D(0, 0, 8, 1), D(0, 2, 6, 1), D(2, 1, 6, 1),          // f = 4
                   D(0, 1, 4, 1), D(4, 2, 4, 1), D(0, 0, 2, 1), D(6, 3, 2, 1), Wt(),
                   D(0, 0, 8, 4)}));
  // The mirror image: the bottom rows' runs start at the right edge, the top rows' at the left.
  EXPECT_EQ(Frame(Record(DiagonalFromLowerRightUpperLeft, 8, 4), 2),
            (Calls{D(4, 3, 4, 1), D(0, 0, 4, 1), D(6, 2, 2, 1), D(0, 1, 2, 1), Wt()}));
}

TEST(Diagonals, BandFallingGrowsToTwiceTheWidth) {
  // W = 4, H = 2, slope 2; the band goes on while z / 2 < H * slope = 4 or z <= W: frames 0..8.
  // Runs left of 0 are cut there; frame z = 4: row 0 from -2 to 2, row 1 from 0 to 4.
  EXPECT_EQ(Record(DiagonalBandFalling, 4, 2),
            (Calls{Wt(300),                      // z = 0: empty runs; waits at z mod 15 = 0, a / 2
                   D(0, 0, 1, 1), D(2, 1, 1, 1),  // z = 1
                   D(0, 0, 1, 1), D(1, 1, 2, 1),  // z = 2: row 0 from -1
                   D(0, 0, 2, 1), D(1, 1, 3, 1),  // z = 3
                   D(0, 0, 2, 1), D(0, 1, 4, 1),  // z = 4
                   D(0, 0, 3, 1), D(0, 1, 4, 1),  // z = 5: row 1 cut at the right edge (w = W - x0)
                   D(0, 0, 3, 1), D(0, 1, 4, 1),  // z = 6
                   D(0, 0, 4, 1), D(0, 1, 4, 1),  // z = 7
                   D(0, 0, 4, 1), D(0, 1, 4, 1)}));  // z = 8: the last
  // Rising: rows j = 1..H drawn at H - j, R = H + 1; z = 4 and the last frame z = 12.
  const Calls rising = Record(DiagonalBandRising, 4, 2);
  // In frame 1 row 0's run starts at x0 = W and is empty.
  ASSERT_EQ(rising.size(), 1u + 1 + 2 * 11);
  EXPECT_EQ(Calls(rising.begin() + 6, rising.begin() + 8), (Calls{D(0, 1, 4, 1), D(2, 0, 2, 1)}));
  EXPECT_EQ(Calls(rising.end() - 2, rising.end()), (Calls{D(0, 1, 4, 1), D(0, 0, 4, 1)}));
}

TEST(Diagonals, BandWaitsEveryFifteenthFrameAtHalfTheSpeed) {
  struct Case {
    int id, w, h, speed, waits;
  } cases[] = {
      {DiagonalBandFalling, 44, 22, 600, 6},  // frames 0..88
      {DiagonalBandRising, 44, 22, 600, 7},   // frames 0..92
      {DiagonalBandFalling, 3, 7, -601, 1},   // frames 0..8
  };
  for (const Case& k : cases) {
    const Calls calls = Record(k.id, k.w, k.h, false, k.speed);
    const std::vector<int> at = TransfersBeforeWaits(calls);
    EXPECT_EQ((int)at.size(), k.waits) << k.id;
    for (const RecordedCall& c : calls)
      if (c.kind == RecordedCall::Wait) EXPECT_EQ(c, Wt(k.speed / 2)) << k.id;
  }
}

TEST(Diagonals, SweepsCloseTheMiddleOfOddSizes) {
  // 77 on 5 x 3: the last frame (f = W) draws W / 2 = 2 from each side on rows 0..3 (row 3 is
  // outside); the patch (1, -4, 3, 11) is cut to (1, 0, 3, 3); an odd width ends with a full copy.
  const Calls odd = Record(SweepFromLowerLeftUpperRight, 5, 3);
  EXPECT_EQ(Calls(odd.end() - 9, odd.end()),
            (Calls{D(0, 0, 2, 1), D(0, 1, 2, 1), D(3, 2, 2, 1), D(0, 2, 2, 1), D(3, 1, 2, 1),
                   D(3, 0, 2, 1), Wt(), D(1, 0, 3, 3), D(0, 0, 5, 3)}));
  // 78 on 6 x 3: no patch, no full copy. Frame f = 3 (r = 1): row k's run is k long.
  const Calls even = Record(SweepFromUpperLeftLowerRight, 6, 3);
  EXPECT_EQ(Calls(even.end() - 7, even.end()),
            (Calls{D(3, 0, 3, 1), D(0, 2, 3, 1), D(3, 1, 3, 1), D(0, 1, 3, 1), D(3, 2, 3, 1),
                   D(0, 0, 3, 1), Wt()}));
  EXPECT_EQ(Frame(even, 3), (Calls{D(0, 2, 1, 1), D(5, 1, 1, 1), D(0, 1, 2, 1), D(4, 2, 2, 1),
                                   D(0, 0, 3, 1), Wt()}));
  EXPECT_EQ(Frame(Record(SweepFromLowerLeftUpperRight, 6, 3), 3),
            (Calls{D(0, 1, 1, 1), D(5, 2, 1, 1), D(0, 2, 2, 1), D(4, 1, 2, 1), D(3, 0, 3, 1), Wt()}));
}

TEST(Diagonals, EveryMemberEndsWithTheWholeNewPictureAndNothingOutside) {
  for (const Size& s : kSizes)
    for (int id : kDiagonalIds) {
      const Outcome o = RunOnSoftware(id, s.w, s.h);
      EXPECT_EQ(o.wrong, 0) << "effect " << id << " on " << s.w << "x" << s.h;
      EXPECT_EQ(o.outside, 0) << "effect " << id << " on " << s.w << "x" << s.h;
    }
}

TEST(Diagonals, StopChangesNoTransferAndIsNeverTested) {
  for (int id : kDiagonalIds) {
    const Calls running = Record(id, 19, 13), stopped = Record(id, 19, 13, true);
    EXPECT_EQ(running, stopped) << id;
    for (const RecordedCall& c : running) EXPECT_NE(c.kind, RecordedCall::StopTest) << id;
  }
}

TEST(Diagonals, WaitCounts) {
  struct Case {
    int id, w, h, waits;
  } cases[] = {
      {DiagonalFromLowerLeftUpperRight, 5, 9, 10},  {DiagonalFromLowerRightUpperLeft, 9, 5, 6},
      {SweepFromLowerLeftUpperRight, 7, 2, 8},      {SweepFromUpperLeftLowerRight, 1, 1, 2},
  };
  for (const Case& k : cases) {
    const Calls calls = Record(k.id, k.w, k.h);
    EXPECT_EQ((int)TransfersBeforeWaits(calls).size(), k.waits) << k.id;
    for (const RecordedCall& c : calls)
      if (c.kind == RecordedCall::Wait) EXPECT_EQ(c, Wt()) << k.id;
  }
}

}  // namespace
