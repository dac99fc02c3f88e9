// Uncover and push: exact frames on small pictures, the snapshot's lifetime, the closing copies,
// the bottom-right push's own stepping, and "every pixel drawn".
#include "tests/unit/transitions_family_fixture.h"
#include "transitions/block_moves.h"

namespace {

using namespace family_test;

const int kUncoverIds[] = {
    QuartersOut,     UncoverDown,        UncoverUp,        UncoverLeft,       UncoverRight,
    UncoverDownLeft, UncoverUpLeft,      UncoverDownRight, UncoverUpRight,    PushDown,
    PushUp,          PushLeft,           PushRight,        PushFromTopRight,  PushFromBottomRight,
    PushFromTopLeft, PushFromBottomLeft, SplitOutVertical, SplitOutHorizontal};

RecordedCall Take(int w, int h) {
  return RecordedCall{RecordedCall::Snapshot, 0, 0, w, h, 0, 0, 0};
}
const RecordedCall kRelease = {RecordedCall::Release, 0, 0, 0, 0, 0, 0, 0};

TEST(UncoverPush, StraightMembers) {
  // H = 2: j = 1 draws the old picture one row down and new row 0; j = 2 an empty old block and
  // new row 1.
  EXPECT_EQ(Record(UncoverDown, 3, 2),
            (Calls{Take(3, 2), Snap(0, 1, 3, 1, 0, 0), D(0, 0, 3, 1), Wt(), Snap(0, 2, 3, 0, 0, 0),
                   D(0, 1, 3, 1), Wt(), kRelease}));
  EXPECT_EQ(Record(UncoverLeft, 2, 3),
            (Calls{Take(2, 3), Snap(0, 0, 1, 3, 1, 0), D(1, 0, 1, 3), Wt(), Snap(0, 0, 0, 3, 2, 0),
                   D(0, 0, 1, 3), Wt(), kRelease}));
  // W = 2: frames j = 0, 1, 2; frame 0 draws the whole old picture in place, frame 2 the new one.
  EXPECT_EQ(Record(PushLeft, 2, 3),
            (Calls{Take(2, 3), D(2, 0, 0, 3, 0, 0), Snap(0, 0, 2, 3, 0, 0), Wt(),
                   D(1, 0, 1, 3, 0, 0), Snap(0, 0, 1, 3, 1, 0), Wt(), D(0, 0, 2, 3, 0, 0),
                   Snap(0, 0, 0, 3, 2, 0), Wt(), kRelease}));
  EXPECT_EQ(Record(PushUp, 1, 1),
            (Calls{Take(1, 1), D(0, 1, 1, 0, 0, 0), Snap(0, 0, 1, 1, 0, 0), Wt(),
                   D(0, 0, 1, 1, 0, 0), Snap(0, 0, 1, 0, 0, 1), Wt(), kRelease}));
}

TEST(UncoverPush, SplitOutVerticalRevealsBothSidesOfTheGap) {
  // H = 4: m = 3; new rows 3 and 2 (row 3 then covered by the old lower half), 2 and 3, 1, 0.
  EXPECT_EQ(Record(SplitOutVertical, 5, 4),
            (Calls{Take(5, 4), Snap(0, 0, 5, 3, 0, 0), D(0, 3, 5, 1), Snap(0, 3, 5, 1, 0, 3),
                   D(0, 2, 5, 1), Wt(), Snap(0, 0, 5, 2, 0, 1), D(0, 2, 5, 1),
                   Snap(0, 4, 5, 0, 0, 3), D(0, 3, 5, 1), Wt(), Snap(0, 0, 5, 1, 0, 2),
                   D(0, 1, 5, 1), Wt(), Snap(0, 0, 5, 0, 0, 3), D(0, 0, 5, 1), Wt(), kRelease}));
  // W = 2: m = 2, and the first new column would lie right of the picture: it is not drawn.
  EXPECT_EQ(Record(SplitOutHorizontal, 2, 1),
            (Calls{Take(2, 1), Snap(0, 0, 2, 1, 0, 0), Snap(2, 0, 0, 1, 2, 0), D(1, 0, 1, 1), Wt(),
                   Snap(0, 0, 1, 1, 1, 0), D(1, 0, 1, 1), Wt(), Snap(0, 0, 0, 1, 2, 0),
                   D(0, 0, 1, 1), Wt(), kRelease}));
}

TEST(UncoverPush, PushFromTopRight) {
  // 2 x 2: sx = sy = 1; X rises 0, 1, 2, Y falls 2, 1, 0; then Y = -1 and X = 3 is not < W.
  EXPECT_EQ(Record(PushFromTopRight, 2, 2),
            (Calls{Take(2, 2), D(2, 0, 0, 0, 0, 2), Snap(0, 0, 2, 0, 0, 0), Snap(2, 0, 0, 2, 2, 0),
                   Snap(0, 0, 2, 2, 0, 0), Wt(), D(1, 0, 1, 1, 0, 1), Snap(0, 0, 1, 1, 1, 0),
                   Snap(1, 1, 1, 1, 1, 0), Snap(0, 1, 1, 1, 1, 0), Wt(), D(0, 0, 2, 2, 0, 0),
                   Snap(0, 0, 0, 2, 2, 0), Snap(0, 2, 2, 0, 0, 0), Snap(0, 2, 0, 0, 2, 0),
                   D(0, 0, 2, 2), kRelease}));
}

TEST(UncoverPush, BottomRightPushSteppingRule) {
  DiagonalStep d(4, 2);  // sx = 2, sy = 1
  d.x = 0;
  d.y = 0;
  EXPECT_TRUE(d.StepOwn());  // X = 2, Y = -1: below 0, but X < W
  EXPECT_EQ(d.y, -1.0f);
  EXPECT_TRUE(d.StepOwn());  // Y below 0 goes back to 0 and the effect goes on
  EXPECT_EQ(d.x, 4.0f);
  EXPECT_EQ(d.y, 0.0f);
  EXPECT_FALSE(d.StepOwn());  // Y = -1 and X = 6 >= W: the end
  // 3 frames of 2 x 2, then the full copy; X moves whatever its value.
  const Calls calls = Record(PushFromBottomRight, 2, 2);
  EXPECT_EQ(calls.size(), 1u + 3 * 4 + 2 + 1 + 1);
  EXPECT_EQ(Calls(calls.begin() + 11, calls.begin() + 15),
            (Calls{D(0, 0, 2, 2, 0, 0), Snap(0, 0, 0, 0, 2, 2), Snap(0, 0, 0, 2, 2, 0),
                   Snap(0, 0, 2, 0, 0, 2)}));
}

TEST(UncoverPush, DiagonalUncoversEndWithACopyWhereYLandsBelowZero) {
  // 3 x 4: sy = 4/3 in float; after three steps Y = -2.4e-7 while X = W, so the go-on test fails
  // before the frame with y = 0 and the closing copy completes the picture.
  for (int id : {UncoverDownLeft, UncoverUpLeft, UncoverUpRight}) {
    const Calls calls = Record(id, 3, 4);
    EXPECT_EQ(calls.size(), 1u + 3 * 3 + 2 + 1 + 1) << id;
    EXPECT_EQ(calls[calls.size() - 2], D(0, 0, 3, 4)) << id;
  }
  // The down-right member has no copy: its rising counters pass their ends after the last frame.
  const Calls downRight = Record(UncoverDownRight, 3, 4);
  EXPECT_EQ(downRight[downRight.size() - 2].kind, RecordedCall::Draw);
  EXPECT_EQ(downRight[downRight.size() - 2], D(0, 4, 3, 0));
}

TEST(UncoverPush, QuartersOut) {
  // 4 x 2: hw = 2, hh = 1, sx = 2: frame 0 is the old picture in place, frame 1 the new one.
  const Calls calls = Record(QuartersOut, 4, 2);
  ASSERT_EQ(calls.size(), 1u + 12 + 1 + 12 + 1);
  EXPECT_EQ(Calls(calls.begin() + 1, calls.begin() + 4),
            (Calls{Snap(2, 0, 2, 1, 2, 0), D(2, 1, 2, 0, 2, 1), D(2, 0, 0, 1, 2, 0)}));
  EXPECT_EQ(Calls(calls.begin() + 14, calls.begin() + 26),
            (Calls{Snap(4, 0, 0, 0, 2, 1), D(2, 0, 2, 1, 2, 0), D(2, 0, 2, 0, 2, 0),
                   Snap(0, 0, 0, 0, 2, 1), D(0, 0, 2, 1, 0, 0), D(0, 0, 0, 1, 0, 0),
                   Snap(0, 2, 0, 0, 2, 1), D(0, 1, 2, 1, 0, 1), D(0, 2, 2, 0, 0, 2),
                   Snap(4, 2, 0, 0, 2, 1), D(2, 1, 2, 1, 2, 1), D(2, 2, 2, 0, 2, 2)}));
  EXPECT_EQ(calls.back(), kRelease);
  // An odd side leaves the last column or row old: the effect then ends with a full copy.
  for (const Size& s : {Size{5, 2}, Size{4, 3}}) {
    const Calls odd = Record(QuartersOut, s.w, s.h);
    EXPECT_EQ(odd[odd.size() - 2], D(0, 0, s.w, s.h)) << s.w << "x" << s.h;
  }
}

TEST(UncoverPush, SnapshotLivesForTheWholeEffectEvenWhenStopped) {
  for (int id : kUncoverIds) {
    const Calls running = Record(id, 19, 11), stopped = Record(id, 19, 11, true);
    EXPECT_EQ(running, stopped) << id;
    ASSERT_GE(running.size(), 2u);
    EXPECT_EQ(running.front(), Take(19, 11)) << id;
    EXPECT_EQ(running.back(), kRelease) << id;
    int snapshots = 0;
    for (const RecordedCall& c : running) {
      EXPECT_NE(c.kind, RecordedCall::StopTest) << id;
      snapshots += c.kind == RecordedCall::Snapshot || c.kind == RecordedCall::Release;
    }
    EXPECT_EQ(snapshots, 2) << id;
  }
}

TEST(UncoverPush, EmptyPictureDrawsNothing) {
  for (int id : kUncoverIds)
    for (const Size& s : {Size{0, 5}, Size{5, 0}, Size{0, 0}})
      EXPECT_TRUE(Record(id, s.w, s.h).empty()) << id;
}

TEST(UncoverPush, EveryMemberEndsWithTheWholeNewPicture) {
  const Size more[] = {{300, 400}, {7, 300}, {300, 7}, {1, 2}, {2, 1}};
  for (int id : kUncoverIds) {
    for (const Size& s : kSizes)
      EXPECT_EQ(RunOnSoftware(id, s.w, s.h).wrong, 0) << id << " on " << s.w << "x" << s.h;
    for (const Size& s : more)
      EXPECT_EQ(RunOnSoftware(id, s.w, s.h).wrong, 0) << id << " on " << s.w << "x" << s.h;
  }
}

}  // namespace
