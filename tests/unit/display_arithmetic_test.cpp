// The arithmetic of showing pictures: fit, display size, clipping, the plan of a showing, the random
// effect, the geometry of a moving picture and the typewriter's steps and pauses.
#include <gtest/gtest.h>

#include <set>

#include "picture/move_picture.h"
#include "picture/show_picture.h"
#include "picture/typewriter.h"
#include "play_fixture.h"
#include "show/picture_item.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string Show(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

TEST(DisplaySize, FitSizeTruncatesAndEnlarges) {
  struct Case { int w, h, W, H, cx, cy; } cases[] = {
      {1023, 767, 800, 600, 800, 599},   // rx 1.27875 > ry 1.27833: the height loses a pixel
      {1024, 768, 800, 600, 800, 600},   // equal ratios
      {400, 300, 800, 600, 800, 600},    // enlarged
      {300, 600, 800, 600, 300, 600},    // higher than wide: ry wins
      {1600, 400, 800, 600, 800, 200},
  };
  for (const Case& c : cases) {
    SIZE s = FitSize(c.w, c.h, c.W, c.H);
    EXPECT_EQ(s.cx, c.cx) << c.w << "x" << c.h;
    EXPECT_EQ(s.cy, c.cy) << c.w << "x" << c.h;
  }
}

TEST(DisplaySize, ByKindFitAndExplicitSize) {
  const SIZE screen = {800, 600};
  PictureItem p;
  p.decodedWidth = 1024;
  p.decodedHeight = 768;
  struct Case { int sourceKind, fit, keep, dw, dh, cx, cy, shownX, shownY; } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 1024, 768},      // own size
      {0, 0, 0, 320, 0, 320, 0, 320, 0},     // one explicit side is an explicit size
      {0, 1, 0, 320, 200, 800, 600, 800, 600},  // fit wins over the explicit size
      {0, 1, 1, 0, 0, 800, 600, 800, 600},
      {1, 1, 1, 320, 200, 0, 0, 1024, 768},  // a text is always its rendered size
  };
  for (const Case& c : cases) {
    p.sourceKind = c.sourceKind;
    p.fitToScreen = c.fit;
    p.keepAspect = c.keep;
    p.displayWidth = c.dw;
    p.displayHeight = c.dh;
    SIZE t = DisplaySize(p, screen), z = ShownSize(p, screen);
    EXPECT_EQ(t.cx, c.cx);
    EXPECT_EQ(t.cy, c.cy);
    EXPECT_EQ(z.cx, c.shownX);
    EXPECT_EQ(z.cy, c.shownY);
  }
}

TEST(ClipToScreen, VisiblePartAndOffset) {
  const SIZE screen = {800, 600};
  struct Case { int x, y, w, h; RECT v; POINT o; } cases[] = {
      {-50, 20, 200, 100, {0, 20, 150, 120}, {50, 0}},
      {700, 550, 200, 100, {700, 550, 800, 600}, {0, 0}},     // cut at the right and bottom
      {-10, -20, 900, 700, {0, 0, 800, 600}, {10, 20}},      // larger than the screen
      {810, 0, 200, 100, {810, 0, 800, 100}, {0, 0}},         // wholly off: negative width
      {0, 600, 200, 100, {0, 600, 200, 600}, {0, 0}},         // just below: zero height
  };
  for (const Case& c : cases) {
    RECT v;
    POINT o;
    ClipToScreen(RECT{0, 0, c.w, c.h}, c.x, c.y, screen, &v, &o);
    EXPECT_TRUE(SameRect(v, c.v)) << c.x << "," << c.y << " gave " << Show(v);
    EXPECT_EQ(o.x, c.o.x);
    EXPECT_EQ(o.y, c.o.y);
  }
}

TEST(ShowPlan, RectangleByEffectAndGivenRectangle) {
  const SIZE screen = {800, 600}, decoded = {200, 100}, none = {0, 0}, display = {300, 150};
  // Effects >= 3 except the fades are clipped; direct and negative ids are not.
  struct Case { int effect; bool clipped; RECT r; POINT o; } cases[] = {
      {37, true, {0, 20, 150, 120}, {50, 0}},
      {3, true, {0, 20, 150, 120}, {50, 0}},
      {4, false, {0, 0, 200, 100}, {0, 0}},
      {65, false, {0, 0, 200, 100}, {0, 0}},
      {0, false, {0, 0, 200, 100}, {0, 0}},
      {2, false, {0, 0, 200, 100}, {0, 0}},
      {-1, false, {0, 0, 200, 100}, {0, 0}},
  };
  for (const Case& c : cases) {
    ShowPlan plan = PlanShow(nullptr, none, decoded, c.effect, -50, 20, screen);
    EXPECT_EQ(plan.clipped, c.clipped) << c.effect;
    EXPECT_TRUE(SameRect(plan.rect, c.r)) << c.effect << " gave " << Show(plan.rect);
    EXPECT_EQ(plan.offset.x, c.o.x) << c.effect;
  }
  ShowPlan sized = PlanShow(nullptr, display, decoded, 0, 5, 5, screen);
  EXPECT_TRUE(SameRect(sized.rect, RECT{0, 0, 300, 150}));
  const RECT given = {-40, 10, 60, 30};
  ShowPlan at = PlanShow(&given, display, decoded, 37, -50, 20, screen);
  EXPECT_TRUE(SameRect(at.rect, given));  // a given rectangle is never clipped
  EXPECT_FALSE(at.clipped);
}

TEST(ResolveEffect, RandomIdIsDrawnFrom4To87AndStored) {
  ScopedEnvironment scoped;
  PlacementProperty placement;
  std::set<int> seen;
  for (int run = 0; run < 300; ++run) {
    scoped.env.tick = 1000u + 7919u * (DWORD)run;
    scoped.env.ms = run % 1000;
    placement.effectId = 3;
    int e = ResolveEffect(placement);
    ASSERT_GE(e, 4);
    ASSERT_LE(e, 87);
    EXPECT_EQ(placement.effectId, e);
    EXPECT_EQ(ResolveEffect(placement), e);  // a drawn id holds
    seen.insert(e);
  }
  EXPECT_GT(seen.size(), 40u);
  for (int id : {0, 1, 2, 4, 87, -1, 99}) {
    placement.effectId = id;
    EXPECT_EQ(ResolveEffect(placement), id);
  }
  // Same clock, same effect.
  scoped.env.tick = 0x12345678;
  scoped.env.ms = 321;
  placement.effectId = 3;
  int first = ResolveEffect(placement);
  placement.effectId = 3;
  EXPECT_EQ(ResolveEffect(placement), first);
}

TEST(MovePlan, RectanglesUnionIntersectionAndCorners) {
  const SIZE size = {100, 50};
  struct Case {
    POINT p, q;
    bool overlap;
    POINT origin;
    RECT a, b, u, i, c0, c1;
  } cases[] = {
      // right and down: empty corners top-right and bottom-left
      {{10, 20}, {30, 25}, true, {10, 20}, {0, 0, 100, 50}, {20, 5, 120, 55}, {0, 0, 120, 55}, {20, 5, 100, 50},
       {0, 50, 20, 55}, {100, 0, 120, 5}},
      // left and down: empty corners top-left and bottom-right
      {{30, 20}, {10, 25}, true, {10, 20}, {20, 0, 120, 50}, {0, 5, 100, 55}, {0, 0, 120, 55}, {20, 5, 100, 50},
       {0, 0, 20, 5}, {100, 50, 120, 55}},
      // right and up
      {{10, 25}, {30, 20}, true, {10, 20}, {0, 5, 100, 55}, {20, 0, 120, 50}, {0, 0, 120, 55}, {20, 5, 100, 50},
       {0, 0, 20, 5}, {100, 50, 120, 55}},
      // no move at all
      {{5, 5}, {5, 5}, true, {5, 5}, {0, 0, 100, 50}, {0, 0, 100, 50}, {0, 0, 100, 50}, {0, 0, 100, 50},
       {0, 50, 0, 50}, {100, 0, 100, 0}},
  };
  for (const Case& c : cases) {
    MovePlan m = PlanMove(c.p, c.q, size);
    EXPECT_EQ(m.overlap, c.overlap);
    EXPECT_EQ(m.origin.x, c.origin.x);
    EXPECT_EQ(m.origin.y, c.origin.y);
    EXPECT_TRUE(SameRect(m.from, c.a)) << Show(m.from);
    EXPECT_TRUE(SameRect(m.to, c.b)) << Show(m.to);
    EXPECT_TRUE(SameRect(m.all, c.u)) << Show(m.all);
    EXPECT_TRUE(SameRect(m.both, c.i)) << Show(m.both);
    EXPECT_TRUE(SameRect(m.corner[0], c.c0)) << Show(m.corner[0]);
    EXPECT_TRUE(SameRect(m.corner[1], c.c1)) << Show(m.corner[1]);
  }
  // Rectangles that only touch do not overlap.
  EXPECT_FALSE(PlanMove(POINT{0, 0}, POINT{100, 0}, size).overlap);
  EXPECT_FALSE(PlanMove(POINT{0, 0}, POINT{300, 300}, size).overlap);
  EXPECT_TRUE(PlanMove(POINT{0, 0}, POINT{99, 49}, size).overlap);
}

TEST(MovePlan, EveryPixelOfTheUnionIsCoveredExactlyOnce) {
  // A (filled or repainted), B (the picture) and the two corners cover U; the corners touch neither.
  const SIZE size = {7, 5};
  for (int dx = -6; dx <= 6; ++dx)
    for (int dy = -4; dy <= 4; ++dy) {
      MovePlan m = PlanMove(POINT{20, 20}, POINT{20 + dx, 20 + dy}, size);
      ASSERT_TRUE(m.overlap);
      for (int y = m.all.top; y < m.all.bottom; ++y)
        for (int x = m.all.left; x < m.all.right; ++x) {
          auto in = [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
          int corners = in(m.corner[0]) + in(m.corner[1]);
          bool picture = in(m.from) || in(m.to);
          ASSERT_EQ(corners + (picture ? 1 : 0), 1) << dx << "," << dy << " at " << x << "," << y;
        }
    }
}

TEST(Typewriter, LineBreaksAreSkippedAndTheLastCharacterEnds) {
  CString text("AB\r\nC");
  int i = 0;
  ASSERT_TRUE(SkipLineBreaks(text, &i));
  EXPECT_EQ(i, 0);
  i = 2;
  ASSERT_TRUE(SkipLineBreaks(text, &i));
  EXPECT_EQ(i, 4);  // the prefix is then the whole text
  i = 5;
  EXPECT_FALSE(SkipLineBreaks(text, &i));
  CString trailing("A\r\n");
  i = 1;
  EXPECT_FALSE(SkipLineBreaks(trailing, &i));  // only line breaks left
  CString empty("");
  i = 0;
  EXPECT_FALSE(SkipLineBreaks(empty, &i));
  const WORD units[] = {0x6771, '\r', '\n', 0x4EAC};  // a UTF-16 text counts units
  const CString wide = CString::FromUnits(units, 4);
  i = 1;
  EXPECT_TRUE(SkipLineBreaks(wide, &i));
  EXPECT_EQ(i, 3);
  i = 4;
  EXPECT_FALSE(SkipLineBreaks(wide, &i));
  const WORD pair[] = {'a', 0xD83D, 0xDE00, 'b'};  // a character outside the BMP is typed whole
  const CString emoji = CString::FromUnits(pair, 4);
  i = 1;
  ASSERT_TRUE(SkipLineBreaks(emoji, &i));
  EXPECT_EQ(i, 2);
  i = 3;
  ASSERT_TRUE(SkipLineBreaks(emoji, &i));
  EXPECT_EQ(i, 3);
}

TEST(Typewriter, PrefixRectByAlignment) {
  const SIZE whole = {101, 20}, part = {30, 20};
  RECT r;
  ASSERT_TRUE(PrefixRect(1, 10, 5, whole, part, &r));
  EXPECT_TRUE(SameRect(r, RECT{45, 5, 75, 25})) << Show(r);  // 10 + 71 / 2
  ASSERT_TRUE(PrefixRect(2, 10, 5, whole, part, &r));
  EXPECT_TRUE(SameRect(r, RECT{81, 5, 111, 25})) << Show(r);
  ASSERT_TRUE(PrefixRect(1, 0, 0, SIZE{10, 20}, SIZE{13, 20}, &r));  // wider prefix: toward zero
  EXPECT_EQ(r.left, -1);
  for (int align : {0, 3, -1}) EXPECT_FALSE(PrefixRect(align, 10, 5, whole, part, &r));
  // '&' drawn as a character (the no-prefix flag) places a prefix as its alignment alone does
  ASSERT_TRUE(PrefixRect(1 | kNoPrefixFormat, 10, 5, whole, part, &r));
  EXPECT_TRUE(SameRect(r, RECT{45, 5, 75, 25})) << Show(r);
  ASSERT_TRUE(PrefixRect(2 | kNoPrefixFormat, 10, 5, whole, part, &r));
  EXPECT_TRUE(SameRect(r, RECT{81, 5, 111, 25})) << Show(r);
  EXPECT_FALSE(PrefixRect(kNoPrefixFormat, 10, 5, whole, part, &r));
}

struct Steps {
  std::vector<int> at;
  int last = 2;  // the step that reports the end
  static bool Step(void* context, int* i) {
    Steps* s = static_cast<Steps*>(context);
    s->at.push_back(*i);
    return *i < s->last;
  }
};

TEST(Typewriter, PausesOfLineDelay) {
  struct Case { int32_t lineDelay; DWORD slices, rest; std::vector<DWORD> sleeps; } cases[] = {
      {2000, 0, 0, {}},
      {1950, 0, 50, {50, 50}},
      {0, 20, 0, std::vector<DWORD>(40, 100)},
      {1750, 2, 50, {100, 100, 50, 100, 100, 50}},
  };
  for (const Case& c : cases) {
    TypewriterPause pause = PauseOfLineDelay(c.lineDelay);
    EXPECT_EQ(pause.slices, c.slices);
    EXPECT_EQ(pause.rest, c.rest);
    RecordingScene scene;
    Steps steps;
    RunTypewriter(scene, c.lineDelay, &Steps::Step, &steps);
    EXPECT_EQ(steps.at, (std::vector<int>{0, 1, 2}));  // no pause after the last character
    EXPECT_EQ(scene.sleeps, c.sleeps) << c.lineDelay;
  }
  // Above 2000 the unsigned difference wraps: a pause that only a stop ends.
  TypewriterPause wrapped = PauseOfLineDelay(2001);
  EXPECT_EQ(wrapped.slices, 0xFFFFFFFFu / 100u);
  RecordingScene scene;
  scene.stopAfterTests = 6;
  Steps steps;
  RunTypewriter(scene, 2001, &Steps::Step, &steps);
  EXPECT_EQ(steps.at, std::vector<int>{0});
  EXPECT_EQ(scene.sleeps.size(), 5u);
}

TEST(Typewriter, StopEndsBeforeTheNextCharacter) {
  RecordingScene scene;
  scene.stopAfterTests = 0;
  Steps steps;
  RunTypewriter(scene, 0, &Steps::Step, &steps);
  EXPECT_TRUE(steps.at.empty());
}

}  // namespace
