// Names and families of the effect ids. The names serve the authoring tool; the runtime links only
// the family table.
#include "transitions/effect_ids.h"

// Indexed by effect id, so position is meaning: an entry added or dropped in the middle shifts
// every id after it, and kEffectNames must change in step. Members of one family are scattered, so
// a simple range test could not replace the table: id 9 (QuartersIn) is a slide, while id 10
// (QuartersOut) belongs to uncover and push. Ids 0 to 3 have no family. Entries are bytes, so a
// family's value must fit in 0 to 255.
static const unsigned char kFamilyOfEffect[kEffectCount] = {
    FamilyNone, FamilyNone, FamilyNone, FamilyNone, FamilyPixel, FamilyRandomOrder,
    FamilyRandomOrder, FamilyLineWipe, FamilyLineWipe, FamilySlide, FamilyUncoverPush,
    FamilyLineWipe, FamilyLineWipe, FamilyRandomOrder, FamilyRandomOrder, FamilySlide, FamilySlide,
    FamilyCellPattern, FamilyCellPattern, FamilyCellPattern, FamilyCellPattern, FamilySlide,
    FamilySlide, FamilySlide, FamilySlide, FamilySlide, FamilySlide, FamilySlide, FamilySlide,
    FamilyUncoverPush, FamilyUncoverPush, FamilyUncoverPush, FamilyUncoverPush, FamilyUncoverPush,
    FamilyUncoverPush, FamilyUncoverPush, FamilyUncoverPush, FamilyLineWipe, FamilyLineWipe,
    FamilyLineWipe, FamilyLineWipe, FamilyUncoverPush, FamilyUncoverPush, FamilyUncoverPush,
    FamilyUncoverPush, FamilyUncoverPush, FamilyUncoverPush, FamilyUncoverPush, FamilyUncoverPush,
    FamilyLineWipe, FamilyLineWipe, FamilyLineWipe, FamilyLineWipe, FamilySlide, FamilyUncoverPush,
    FamilySlide, FamilyUncoverPush, FamilySlide, FamilySlide, FamilySlide, FamilySlide,
    FamilyDiagonal, FamilyDiagonal, FamilyDiagonal, FamilyDiagonal, FamilyPixel, FamilyPixel,
    FamilySnake, FamilySnake, FamilySnake, FamilySnake, FamilySnake, FamilySnake, FamilySnake,
    FamilySnake, FamilySnake, FamilySnake, FamilyDiagonal, FamilyDiagonal, FamilyCellPattern,
    FamilyCellPattern, FamilyCellPattern, FamilyRoll, FamilyRoll, FamilyRoll, FamilyRoll,
    FamilyRoll, FamilyRoll,
};

// Shares its index with kFamilyOfEffect: FadeFromBlack is entry 4 here and FamilyPixel is entry 4
// there. Ids 0 to 2 have the same name, so a search by name cannot tell them apart. A list shorter
// than kEffectCount would still compile and leave null pointers at its end.
static const char* const kEffectNames[kEffectCount] = {
    "NoTransition", "NoTransition", "NoTransition", "RandomEffect", "FadeFromBlack",
    "RandomSmallBlocks", "RandomBlocks", "RingsInward", "RingsOutward", "QuartersIn", "QuartersOut",
    "InterlaceRows", "InterlaceColumns", "RandomRows", "RandomColumns", "CombRows", "CombColumns",
    "CheckerColumnWipe", "CheckerRowWipe", "CheckerColumnDither", "CheckerRowDither",
    "SlideFromTop", "SlideFromBottom", "SlideFromRight", "SlideFromLeft", "SlideFromTopRight",
    "SlideFromBottomRight", "SlideFromTopLeft", "SlideFromBottomLeft", "UncoverDown", "UncoverUp",
    "UncoverLeft", "UncoverRight", "UncoverDownLeft", "UncoverUpLeft", "UncoverDownRight",
    "UncoverUpRight", "WipeDown", "WipeUp", "WipeLeft", "WipeRight", "PushDown", "PushUp",
    "PushLeft", "PushRight", "PushFromTopRight", "PushFromBottomRight", "PushFromTopLeft",
    "PushFromBottomLeft", "RowsToCentre", "RowsFromCentre", "ColumnsToCentre", "ColumnsFromCentre",
    "HalvesInVertical", "SplitOutVertical", "HalvesInHorizontal", "SplitOutHorizontal",
    "StairsFromRightTop", "StairsFromRightBottom", "StairsFromLeftTop", "StairsFromLeftBottom",
    "DiagonalFromLowerLeftUpperRight", "DiagonalBandFalling", "DiagonalFromLowerRightUpperLeft",
    "DiagonalBandRising", "FadeToBlack", "ColourMorph", "SnakeColumnsRight", "SnakeRowsDown",
    "SnakeColumnsLeft", "SnakeRowsUp", "SnakePushColumnsRight", "SnakePushRowsDown",
    "SnakePushColumnsLeft", "SnakePushRowsUp", "SpiralClockwise", "SpiralCounterClockwise",
    "SweepFromLowerLeftUpperRight", "SweepFromUpperLeftLowerRight", "GridSquaresGrow",
    "GridFramesShrink", "GridDiagonalWipe", "RollRight", "RollLeft", "RollDown", "RollUp",
    "RollColumnsToCentre", "RollRowsToCentre",
};

// The range is tested before the table is read, so a negative or too large id gives FamilyNone
// without touching memory outside it.
EffectFamily FamilyOfEffect(int id) {
  return id >= kFirstEffect && id <= kLastEffect ? (EffectFamily)kFamilyOfEffect[id] : FamilyNone;
}

// Accepts the whole table, not just kFirstEffect to kLastEffect: 0 gives "NoTransition" and -1
// gives null. The strings are literals, so the caller must not free them.
const char* EffectName(int id) { return id >= 0 && id < kEffectCount ? kEffectNames[id] : nullptr; }
