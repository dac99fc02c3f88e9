// The engine: compose first, position rules for cut pictures, dispatch of every id.
#include <gtest/gtest.h>
#include <string.h>
#include "transitions/effect_recorder.h"
#include "transitions/software_canvas.h"
#include "transitions/transition_engine.h"

namespace {

// The three colours differ in blue (250 old, 7 background, 100 in the picture), so a pixel can't
// pass for one of another origin.
const COLORREF kOld = RGB(1, 2, 250), kBackground = RGB(7, 7, 7);

// A screen of 30 x 20 holding the old picture and a 16 x 12 picture of distinct pixels.
struct Scene {
  SoftwareCanvas c;
  Scene() {
    c.screen.Resize(30, 20);
    c.screen.Fill(kOld);
    c.picture.Resize(16, 12);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        // Red and green encode the column and row (at most 150 and 110, so the bytes don't
        // overflow); a copy from a shifted source therefore shows as wrong pixels.
        BYTE* p = c.picture.At(x, y);
        p[0] = (BYTE)(10 * x), p[1] = (BYTE)(10 * y), p[2] = 100;
      }
    c.background = kBackground;
  }
  // Pixels of the screen that differ from "picture at (ox, oy) from (sx, sy), w x h, old elsewhere".
  int Wrong(int ox, int oy, int w, int h, int sx, int sy, bool black = false) const {
    int wrong = 0;
    for (int y = 0; y < c.screen.height; ++y)
      for (int x = 0; x < c.screen.width; ++x) {
        COLORREF want = kOld;
        if (x >= ox && x < ox + w && y >= oy && y < oy + h)
          want = black ? 0 : c.picture.Pixel(x - ox + sx, y - oy + sy);
        wrong += c.screen.Pixel(x, y) != want;
      }
    return wrong;
  }
};

TEST(TransitionEngine, IdsOutsideTheTableComposeAndDrawNothing) {
  // Ids 0 to 3 lie below the first drawing effect but must behave like the ids beyond the table:
  // the work picture is composed, while screen and position stay as they were.
  for (int id : {88, -1, 1000, 0, 1, 2, 3}) {
    Scene s;
    RECT target = {0, 0, 10, 8};
    TransitionEngine engine(id);
    engine.SetTarget(&target);
    POINT position = {3, 4};
    engine.Run(s.c, position, 1000, 0, 0);
    EXPECT_EQ(s.Wrong(0, 0, 0, 0, 0, 0), 0) << id;
    EXPECT_EQ(s.c.work.width, 10);
    EXPECT_EQ(s.c.work.Pixel(9, 7), s.c.picture.Pixel(9, 7));
    EXPECT_EQ(position.x, 3);
    EXPECT_EQ(position.y, 4);
  }
  EffectRecorder r;
  RECT target = {0, 0, 10, 8};
  TransitionEngine engine(88);
  engine.SetTarget(&target);
  POINT position = {3, 4};
  engine.Run(r, position, 1000, 2, 1);
  ASSERT_EQ(r.calls.size(), 1u);
  // The source offset (2, 1) reaches Compose unchanged, and no transfer or wait follows it.
  EXPECT_EQ(r.calls[0], (RecordedCall{RecordedCall::Compose, 0, 0, 10, 8, 2, 1, 0}));
}

TEST(TransitionEngine, CutPictureMovesToTheScreenEdge) {
  struct Case {
    int sx, sy, wantX, wantY;
  } cases[] = {{5, 0, 0, 6}, {0, 3, 9, 0}, {4, 2, 0, 0}, {-2, 0, 0, 6}, {0, 0, 9, 6}};
  // A nonzero source offset on an axis, negative included, puts that coordinate at 0; a zero
  // offset keeps it. From (9, 6), offset (5, 0) gives (0, 6).
  for (const Case& k : cases) {
    Scene s;
    RECT target = {50, 60, 58, 66};  // only the size counts: 8 x 6
    TransitionEngine engine(WipeDown);
    engine.SetTarget(&target);
    POINT position = {9, 6};
    engine.Run(s.c, position, 1000, k.sx, k.sy);
    EXPECT_EQ(position.x, k.wantX);
    EXPECT_EQ(position.y, k.wantY);
    // With sx = -2, Wrong would look up picture columns left of 0, so that case checks the
    // position alone.
    if (k.sx >= 0) EXPECT_EQ(s.Wrong(k.wantX, k.wantY, 8, 6, k.sx, k.sy), 0) << k.sx << "," << k.sy;
  }
}

TEST(TransitionEngine, ComposeFillsTheBackgroundWherePictureEnds) {
  Scene s;
  RECT target = {0, 0, 20, 14};  // larger than the 16 x 12 picture
  TransitionEngine engine(WipeRight);
  engine.SetTarget(&target);
  POINT position = {0, 0};
  engine.Run(s.c, position, 1000, 0, 0);
  // The last picture pixel, then one pixel past its right edge, one below its bottom edge, and the
  // first column past the target, which must stay old.
  EXPECT_EQ(s.c.screen.Pixel(15, 11), s.c.picture.Pixel(15, 11));
  EXPECT_EQ(s.c.screen.Pixel(16, 3), kBackground);
  EXPECT_EQ(s.c.screen.Pixel(2, 13), kBackground);
  EXPECT_EQ(s.c.screen.Pixel(20, 3), kOld);
}

TEST(TransitionEngine, EveryEffectEndsWithItsFinalPicture) {
  for (int id = kFirstEffect; id <= kLastEffect; ++id) {
    Scene s;
    const bool fade = id == FadeFromBlack || id == FadeToBlack;  // these draw the bitmap's size
    // A fade on a 13 x 9 target would also change pixels outside it, which Wrong would count. For
    // the other effects, the smaller target exposes drawing beyond its edges.
    RECT target = {0, 0, fade ? 16 : 13, fade ? 12 : 9};
    TransitionEngine engine(id);
    engine.SetTarget(&target);
    POINT position = {4, 5};
    engine.Run(s.c, position, 1000, 0, 0);
    EXPECT_EQ(s.Wrong(4, 5, target.right, target.bottom, 0, 0, id == FadeToBlack), 0)
        << id << " " << EffectName(id);
  }
}

TEST(TransitionEngine, EffectTable) {
  EXPECT_STREQ(EffectName(0), "NoTransition");
  EXPECT_STREQ(EffectName(2), "NoTransition");
  EXPECT_STREQ(EffectName(RandomEffect), "RandomEffect");
  EXPECT_STREQ(EffectName(7), "RingsInward");
  EXPECT_STREQ(EffectName(52), "ColumnsFromCentre");
  EXPECT_STREQ(EffectName(87), "RollRowsToCentre");
  EXPECT_EQ(EffectName(88), nullptr);
  EXPECT_EQ(EffectName(-1), nullptr);
  int lineWipes = 0;
  // The range runs past both ends of the table, so the bounds 4 and 87 are checked from either
  // side.
  for (int id = -5; id < 100; ++id) {
    const EffectFamily f = FamilyOfEffect(id);
    EXPECT_EQ(f == FamilyNone, id < 4 || id > 87) << id;
    lineWipes += f == FamilyLineWipe;
  }
  EXPECT_EQ(lineWipes, 12);
  EXPECT_EQ(FamilyOfEffect(FadeFromBlack), FamilyPixel);
  EXPECT_EQ(FamilyOfEffect(ColourMorph), FamilyPixel);
  EXPECT_EQ(FamilyOfEffect(RollUp), FamilyRoll);
}

}  // namespace
