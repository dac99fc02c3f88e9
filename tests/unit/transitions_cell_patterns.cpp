// The cell patterns: grid rules, visiting order and waits on small pictures, the 40-pixel cells
// clipped to the picture, and "every pixel drawn".
#include "tests/unit/transitions_family_fixture.h"

namespace {

using namespace family_test;

const int kCellIds[] = {CheckerColumnWipe, CheckerRowWipe,   CheckerColumnDither, CheckerRowDither,
                        GridSquaresGrow,   GridFramesShrink, GridDiagonalWipe};

Calls Slice(const Calls& c, size_t from, size_t n) {
  return Calls(c.begin() + from, c.begin() + std::min(c.size(), from + n));
}

TEST(CellPatterns, CheckerWipeVisitsEverySecondCellOfAnOddGrid) {
  // 32 x 32: cols = 2 is even, so the grid is 3 x 3; pass 0 visits cells 0, 2, 4, 6, 8 and those
  // outside the picture (column 2, row 2) cost a wait each.
  const Calls calls = Record(CheckerColumnWipe, 32, 32);
  EXPECT_EQ(Slice(calls, 0, 9), (Calls{D(0, 0, 1, 16), Wt(), Wt(), D(16, 16, 1, 16), Wt(), Wt(),
                                       Wt(), D(1, 0, 1, 16), Wt()}));
  const int pass0 = 16 * 5 + 16 * 2;  // 5 waits and 2 transfers per offset
  EXPECT_EQ(Slice(calls, pass0, 6),
            (Calls{D(16, 0, 1, 16), Wt(), D(0, 16, 1, 16), Wt(), Wt(), Wt()}));
  EXPECT_EQ(calls.size(), (size_t)(16 * 9 + 64));  // 144 waits, 64 one-pixel columns
  // 48 x 32: cols = 3 stays odd, rows = 2; pass 0 visits cells 0, 2 and 4.
  EXPECT_EQ(Slice(Record(CheckerColumnWipe, 48, 32), 0, 6),
            (Calls{D(0, 0, 1, 16), Wt(), D(32, 0, 1, 16), Wt(), D(16, 16, 1, 16), Wt()}));
  // The row wipe numbers column by column and makes rows odd: 32 x 48 keeps its 2 x 3 grid.
  EXPECT_EQ(Slice(Record(CheckerRowWipe, 32, 48), 0, 6),
            (Calls{D(0, 0, 16, 1), Wt(), D(0, 32, 16, 1), Wt(), D(16, 16, 16, 1), Wt()}));
  // A clipped edge cell: 20 x 20 draws 4-pixel high columns in row 1.
  EXPECT_EQ(Slice(Record(CheckerColumnWipe, 20, 20), 0, 4),
            (Calls{D(0, 0, 1, 16), Wt(), Wt(), D(16, 16, 1, 4)}));
}

TEST(CellPatterns, DitherPhases) {
  // 32 x 32 (a 3 x 3 grid), pass 0, offset 0, every cell in turn. The column dither shifts the
  // phase by cell row (bricks), the row dither by row + column (a checkerboard).
  EXPECT_EQ(Slice(Record(CheckerColumnDither, 32, 32), 0, 14),
            (Calls{D(0, 0, 1, 16), Wt(), D(16, 0, 1, 16), Wt(), Wt(),    // row 0: columns 0
                   D(1, 16, 1, 16), Wt(), D(17, 16, 1, 16), Wt(), Wt(),  // row 1: columns 1
                   Wt(), Wt(), Wt(), D(2, 0, 1, 16)}));                  // row 2, then offset 2
  EXPECT_EQ(Slice(Record(CheckerRowDither, 32, 32), 0, 10),
            (Calls{D(0, 0, 16, 1), Wt(), D(16, 1, 16, 1), Wt(), Wt(), D(0, 17, 16, 1), Wt(),
                   D(16, 16, 16, 1), Wt(), Wt()}));
  // A shifted column past the edge is skipped: 17 wide, cell 1 has only column 16.
  EXPECT_EQ(Slice(Record(CheckerColumnDither, 17, 17), 0, 7),
            (Calls{D(0, 0, 1, 16), Wt(), D(16, 0, 1, 16), Wt(), Wt(), D(1, 16, 1, 1), Wt()}));
}

TEST(CellPatterns, GridFramesAndTheirWaits) {
  const RecordedCall slow = Wt(2 * kSpeed, 3000.0);
  // 100 x 100: a 3 x 3 grid of squares centred at 20, 60, 100; frame 0 draws nothing, frame 1 one
  // 2 x 2 square a cell, cut where the cell reaches past the picture.
  const Calls squares = Record(GridSquaresGrow, 100, 100);
  EXPECT_EQ(Slice(squares, 0, 19),
            (Calls{slow, slow, slow, slow, slow, D(19, 19, 2, 2), D(59, 19, 2, 2), D(99, 19, 1, 2),
                   D(19, 59, 2, 2), D(59, 59, 2, 2), D(99, 59, 1, 2), D(19, 99, 2, 1),
                   D(59, 99, 2, 1), D(99, 99, 1, 1), slow, slow, slow, slow, slow}));
  EXPECT_EQ(squares[squares.size() - 6], D(80, 80, 20, 20));  // frame 20: the last cell, cut
  // 40 x 40 (one cell): outlines from the border (those beyond the picture are not drawn) to the
  // centre pixel.
  const Calls frames = Record(GridFramesShrink, 40, 40);
  EXPECT_EQ(Slice(frames, 0, 3), (Calls{D(0, 0, 40, 1), D(0, 0, 1, 40), slow}));
  EXPECT_EQ(Slice(frames, frames.size() - 6, 6),
            (Calls{D(20, 20, 1, 1), slow, slow, slow, slow, slow}));
  // The diagonal wipe: frame z draws lines i < z of width z - i (at most 40), line 40 in the row
  // below the cell.
  const Calls wipe = Record(GridDiagonalWipe, 40, 80);
  EXPECT_EQ(Slice(wipe, 0, 8),
            (Calls{Wt(), Wt(), Wt(), D(0, 0, 1, 1), D(0, 40, 1, 1), Wt(), Wt(), Wt()}));
  EXPECT_EQ(Slice(wipe, 8, 4),
            (Calls{D(0, 0, 2, 1), D(0, 1, 1, 1), D(0, 40, 2, 1), D(0, 41, 1, 1)}));
  struct Case {
    int id, w, h, waits;
  } cases[] = {{GridSquaresGrow, 7, 3, 105},
               {GridSquaresGrow, 1024, 768, 105},
               {GridFramesShrink, 1, 1, 105},
               {GridDiagonalWipe, 1024, 768, 243},
               {CheckerColumnWipe, 1024, 768, 65 * 49 * 16},
               {CheckerRowWipe, 1024, 768, 65 * 49 * 16},  // rows 48 is even: 65 x 49 as well
               {CheckerRowDither, 16, 16, 8 * 2}};
  for (const Case& k : cases) {
    EffectRecorder r;
    RunEffect(r, k.id, k.w, k.h, kSpeed);
    EXPECT_EQ(r.Count(RecordedCall::Wait), k.waits) << k.id << " on " << k.w << "x" << k.h;
  }
}

TEST(CellPatterns, StopChangesNoTransferAndIsNeverTested) {
  for (int id : kCellIds) {
    const Calls running = Record(id, 41, 23), stopped = Record(id, 41, 23, true);
    EXPECT_EQ(running, stopped) << id;
    for (const RecordedCall& c : running) EXPECT_NE(c.kind, RecordedCall::StopTest) << id;
  }
}

TEST(CellPatterns, EveryMemberEndsWithTheWholeNewPicture) {
  for (const Size& s : kSizes)
    for (int id : kCellIds) {
      const Outcome o = RunOnSoftware(id, s.w, s.h);
      EXPECT_EQ(o.wrong, 0) << id << " on " << s.w << "x" << s.h;
      EXPECT_EQ(o.outside, 0) << id << " on " << s.w << "x" << s.h;
    }
}

}  // namespace
