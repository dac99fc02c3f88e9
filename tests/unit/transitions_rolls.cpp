// Rolls: the curl's lines and sources on small pictures, pacing by processed indices or by frames
// at the enlarged scale, the closing copy without a curl, and "every pixel drawn".
#include <algorithm>
#include "tests/unit/transitions_family_fixture.h"

namespace {

using namespace family_test;

const int kRollIds[] = {82, 83, 84, 85, 86, 87};
const int kH = 3;  // height of the column rolls' pictures

RecordedCall Col(int x, int from) { return D(x, 0, 1, kH, from, 0); }
RecordedCall Col(int x) { return Col(x, x); }

Calls Transfers(const Calls& calls) {
  Calls t;
  for (const RecordedCall& c : calls)
    if (c.kind == RecordedCall::Draw) t.push_back(c);
  return t;
}

TEST(Rolls, RollRightOnTwentyColumns) {
  // R = 2: frame 1 makes column 0 final; frame f then makes f - 3 and f - 2 final and draws f - 1
  // from itself (a one-column curl shows no reversal); frame 21 makes 18 and 19 final. 60 indices
  // processed: no wait.
  Calls want = {Col(0), Col(0), Col(1)};
  for (int f = 3; f <= 20; ++f) want.insert(want.end(), {Col(f - 3), Col(f - 2), Col(f - 1)});
  want.insert(want.end(), {Col(18), Col(19)});
  EXPECT_EQ(Record(RollRight, 20, kH), want);
}

TEST(Rolls, RollRightMirrorsInsideTheCurl) {
  // W = 100, R = 10: frame 50 draws 39 and 40 from themselves and 41..49 from 49..41.
  const Calls t = Transfers(Record(RollRight, 100, kH));
  Calls frame50 = {Col(39), Col(40)};
  for (int k = 41; k <= 49; ++k) frame50.push_back(Col(k, 90 - k));
  EXPECT_NE(std::search(t.begin(), t.end(), frame50.begin(), frame50.end()), t.end());
}

TEST(Rolls, WithoutACurlEveryFrameIsFinalAndAFullCopyEnds) {
  // W = 9: R = 0, frames 0..8 make columns 0..7 final; column 8 comes with the closing copy.
  Calls want = {Col(0), Col(0), Col(1)};
  for (int f = 3; f <= 8; ++f) want.insert(want.end(), {Col(f - 2), Col(f - 1)});
  want.push_back(D(0, 0, 9, kH));
  EXPECT_EQ(Record(RollRight, 9, kH), want);
  // The same for the far-edge and the two-sided members, and for rows.
  for (int id : {RollLeft, RollColumnsToCentre, RollDown, RollUp, RollRowsToCentre}) {
    const Calls calls = Record(id, 9, 9);
    EXPECT_EQ(calls.back(), D(0, 0, 9, 9)) << id;
  }
}

TEST(Rolls, FarEdgeAndTwoSidedEnds) {
  // RollLeft on W = 20: frame 21 makes columns 2 and 1 final; the last frame, f = 22, has b = 20
  // and makes 1 and 0 final.
  const Calls left = Record(RollLeft, 20, kH);
  EXPECT_EQ(Calls(left.end() - 4, left.end()), (Calls{Col(2), Col(1), Col(1), Col(0)}));
  // The first index is column 20, outside; frame 2 draws column 19 from W - (2 + 0 - 1) = 19.
  EXPECT_EQ(left.front(), Col(19));
  // RollColumnsToCentre on W = 20: frames 0..12; the last has b = 10 and makes 9, 11 and 10 (twice)
  // final; index 11 lies beyond the limit W / 2 + 1 and draws nothing.
  const Calls centre = Record(RollColumnsToCentre, 20, kH);
  EXPECT_EQ(Calls(centre.end() - 4, centre.end()), (Calls{Col(9), Col(11), Col(10), Col(10)}));
  // W = 30, R = 3: frame 6 (b = 3) makes 2, 28, 3 and 27 final, then shows 4 and 5 from 5 and 4
  // and 26 and 25 from 25 and 26; each index draws its near line first.
  const Calls wide = Transfers(Record(RollColumnsToCentre, 30, kH));
  const Calls frame6 = {Col(2),    Col(28),     Col(3),    Col(27),
                        Col(4, 5), Col(26, 25), Col(5, 4), Col(25, 26)};
  EXPECT_NE(std::search(wide.begin(), wide.end(), frame6.begin(), frame6.end()), wide.end());
}

TEST(Rolls, ColumnRollsWaitAfterEveryNthProcessedIndex) {
  struct Case {
    int id, w, waits, firstAfter;  // waits in all; transfers before the first
  } cases[] = {
      // W = 100: 55 indices in frames 1..10, then 11 a frame: 1144 for RollRight (99 more
      // frames), 1155 for RollLeft (100), 605 for RollColumnsToCentre (50; 2 lines an index).
      {RollRight, 100, 15, 75},
      {RollLeft, 100, 15, 64},  // index 0 (column 100, outside) came 11 times before
      {RollColumnsToCentre, 100, 12, 90},  // index 0's far line is column 100
  };
  for (const Case& k : cases) {
    const Calls calls = Record(k.id, k.w, kH);
    const std::vector<int> at = TransfersBeforeWaits(calls);
    ASSERT_EQ((int)at.size(), k.waits) << k.id;
    EXPECT_EQ(at[0], k.firstAfter) << k.id;
    for (const RecordedCall& c : calls)
      if (c.kind == RecordedCall::Wait) EXPECT_EQ(c, Wt()) << k.id;
  }
}

TEST(Rolls, RowRollsWaitOncePerFrameAtTheEnlargedScale) {
  struct Case {
    int speed;
    double scale;
  } speeds[] = {{600, 2000.0}, {101, 2000.0}, {100, 3000.0}, {-899, 3000.0}, {1100, 2000.0}};
  struct Member {
    int id, frames;  // H = 20, R = 2
  } members[] = {{RollDown, 22}, {RollUp, 23}, {RollRowsToCentre, 13}};
  for (const Member& m : members)
    for (const Case& k : speeds) {
      const Calls calls = Record(m.id, 4, 20, false, k.speed);
      EXPECT_EQ((int)TransfersBeforeWaits(calls).size(), m.frames) << m.id;
      for (const RecordedCall& c : calls)
        if (c.kind == RecordedCall::Wait) EXPECT_EQ(c, Wt(k.speed, k.scale)) << m.id << " " << k.speed;
    }
  // Frame 0 draws nothing and still waits; RollDown's frame 1 makes row 0 final.
  const Calls down = Record(RollDown, 4, 20);
  EXPECT_EQ(Calls(down.begin(), down.begin() + 3), (Calls{Wt(kSpeed, 2000.0), D(0, 0, 4, 1), Wt(kSpeed, 2000.0)}));
}

TEST(Rolls, EveryMemberEndsWithTheWholeNewPictureAndNothingOutside) {
  for (const Size& s : kSizes)
    for (int id : kRollIds) {
      const Outcome o = RunOnSoftware(id, s.w, s.h);
      EXPECT_EQ(o.wrong, 0) << "effect " << id << " on " << s.w << "x" << s.h;
      EXPECT_EQ(o.outside, 0) << "effect " << id << " on " << s.w << "x" << s.h;
    }
}

TEST(Rolls, StopChangesNoTransferAndIsNeverTested) {
  for (int id : kRollIds) {
    const Calls running = Record(id, 31, 23), stopped = Record(id, 31, 23, true);
    EXPECT_EQ(running, stopped) << id;
    for (const RecordedCall& c : running) EXPECT_NE(c.kind, RecordedCall::StopTest) << id;
  }
}

}  // namespace
