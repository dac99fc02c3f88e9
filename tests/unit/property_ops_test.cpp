// Placement arithmetic, steps along paths, and the random picks of colours and durations.
#include <gtest/gtest.h>

#include "show/properties.h"
#include "play_fixture.h"

namespace {

// One row: the start mode, the picture's width, the screen width, startX before the call and
// startX after it.
struct ModeCase { int32_t mode; int32_t size; int32_t screen; int32_t stored; int32_t expect; };

TEST(ResolvePositions, ModesOfTheStartEdge) {
  const ModeCase cases[] = {
      {kModeLeftTop, 201, 1024, 77, 0},
      {kModeCentre, 201, 1024, 77, 412},  // 512 - 100
      {kModeRightBottom, 201, 1024, 77, 823},
      {kModeStored, 201, 1024, 77, 77},
      {9, 201, 1024, 77, 77},             // any other mode keeps the stored value
      {kModeRandomInside, 1100, 1024, 77, 0},  // wider than the screen
      {kModeRandomInside, 1024, 1024, 77, 0},
      {kModeRandomInside, 1023, 1024, 77, 0},  // one pixel wider: no position strictly inside
  };
  for (const ModeCase& c : cases) {
    ScopedEnvironment scoped;
    // Both width sources get the same value, so the expected position does not depend on which one
    // is read.
    scoped.env.sx = scoped.env.cx = c.screen;
    PlacementProperty p;
    p.startXMode = c.mode;
    p.startX = c.stored;
    p.ResolvePositions(c.size, 10);
    EXPECT_EQ(p.startX, c.expect) << "mode " << c.mode << " size " << c.size;
    // Resolving also puts the current position at the start, which is where the first Step sets
    // out from.
    EXPECT_EQ(p.currentX, p.startX);
  }
}

// A plain random position may lie partly off the screen, from minus the size up to the screen
// size: -100 to 1023 for x here. A random inside position keeps clear of both edges: 1 to 923 for
// an x of size 100, 1 to 717 for a y of size 50.
TEST(ResolvePositions, RandomModesStayInTheirRanges) {
  ScopedEnvironment scoped;
  for (int round = 0; round < 200; ++round) {
    scoped.env.tick += 977;
    scoped.env.ms = round % 1000;
    PlacementProperty p;
    p.startXMode = kModeRandom;
    p.startYMode = kModeRandomInside;
    p.endXMode = kModeRandomInside;
    p.endYMode = kModeRandom;
    p.ResolvePositions(100, 50);
    EXPECT_GE(p.startX, -100);
    EXPECT_LT(p.startX, 1024);
    EXPECT_GT(p.startY, 0);
    EXPECT_LT(p.startY, 768 - 50);
    EXPECT_GT(p.endX, 0);
    EXPECT_LT(p.endX, 1024 - 100);
    EXPECT_GE(p.endY, -50);
    EXPECT_LT(p.endY, 768);
  }
}

// Centring would put startX at 462, but the free path keeps 5. The steps still turn towards the
// end: x goes from 5 to 1, so 3 becomes -3, and y from 0 to 9, so -2 becomes 2. The path counts as
// horizontal although its y distance is the longer one.
TEST(ResolvePositions, FreePathAndStepSigns) {
  ScopedEnvironment scoped;
  PlacementProperty p;
  p.freePath = 1;
  p.startXMode = kModeCentre;
  p.startX = 5;
  p.endX = 1;
  p.startY = 0;
  p.endY = 9;
  p.stepX = 3;
  p.stepY = -2;
  p.ResolvePositions(100, 100);
  EXPECT_EQ(p.startX, 5);  // a free path leaves the positions alone
  EXPECT_EQ(p.stepX, -3);
  EXPECT_EQ(p.stepY, 2);
  EXPECT_EQ(p.horizontal, 1);
  int32_t seed = p.seed;
  p.ResolvePositions(100, 100);
  // Every resolve moves the seed on by 100, even when no position is picked.
  EXPECT_EQ(p.seed, seed + 100);
}

TEST(Step, StraightHorizontalPath) {
  ScopedEnvironment scoped;
  PlacementProperty p;
  p.endX = 100;
  p.endY = 50;
  p.stepX = 10;
  p.ResolvePositions(0, 0);
  std::vector<std::pair<int, int>> visited;
  BOOL ended = FALSE;
  // The cap turns a path that never ends into a failed size check instead of a hang.
  while (!ended && visited.size() < 50) {
    ended = p.Step();
    visited.push_back({p.currentX, p.currentY});
  }
  ASSERT_EQ(visited.size(), 10u);
  for (size_t i = 0; i < visited.size(); ++i) {
    int x = 10 * (int)(i + 1);
    EXPECT_EQ(visited[i].first, x);
    // On a horizontal path y follows from x, measured back from the end point: x = 10 gives 50 *
    // -90 / 100 + 50 = 5.
    EXPECT_EQ(visited[i].second, (50 * (x - 100)) / 100 + 50);
  }
  EXPECT_EQ(visited[0].second, 5);
}

// With equal start and end x the path is vertical, and stepX drives y; the 99 in stepY would
// overshoot at once if it were used.
TEST(Step, VerticalPathMovesByStepX) {
  ScopedEnvironment scoped;
  PlacementProperty down;
  down.startY = 0;
  down.endY = 30;
  down.stepX = 10;
  down.stepY = 99;
  down.ResolvePositions(0, 0);
  EXPECT_EQ(down.horizontal, 0);
  int steps = 0;
  while (!down.Step()) ++steps;
  // The loop counts only the steps that returned false; the one that reached the end is added
  // here.
  EXPECT_EQ(steps + 1, 3);
  EXPECT_EQ(down.currentY, 30);

  PlacementProperty up;  // end above the start with a positive stepX: over after one step
  up.startY = 100;
  up.endY = 0;
  up.stepX = 10;
  up.ResolvePositions(0, 0);
  EXPECT_TRUE(up.Step());
  // The sign of stepX is not turned towards the end here, so y moves away from 0 and already lies
  // past it.
  EXPECT_EQ(up.currentY, 110);
}

TEST(Step, FreePathStopTests) {
  PlacementProperty p;
  p.freePath = 1;
  p.stepX = 100;
  p.stepY = 1;
  p.stopXTest = 0;
  p.stopX = 300;
  p.stopYTest = 4;  // never holds
  int steps = 1;
  while (!p.Step()) ++steps;
  // Test kind 0 is strictly greater: x = 300 does not stop the path, x = 400 on the fourth step
  // does. One passing test is enough until stopWhenBoth is set.
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(p.currentX, 400);

  p.stopWhenBoth = 1;
  p.currentX = p.currentY = 0;
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(p.Step());

  // Zero steps leave x as given, so each row compares a with b directly. The y test is of an
  // unknown kind and never holds, which leaves the result to x alone.
  struct { int32_t kind; int32_t a, b; bool holds; } tests[] = {
      {0, 5, 4, true}, {0, 4, 4, false}, {1, 3, 4, true}, {2, 4, 4, true}, {3, 4, 4, false}, {-1, 0, 0, false}};
  for (auto& t : tests) {
    PlacementProperty q;
    q.freePath = 1;
    q.stepX = 0;
    q.stepY = 0;
    q.currentX = t.a;
    q.stopX = t.b;
    q.stopXTest = t.kind;
    q.stopYTest = 7;
    EXPECT_EQ(q.Step() != FALSE, t.holds) << t.kind;
  }
}

TEST(PickColour, OnlyWhenRandomAndAdvancesTheSeed) {
  ScopedEnvironment scoped;
  ColourProperty fixed;
  fixed.colour = 0x123456;
  int32_t seed = fixed.seed;
  fixed.PickColour();
  EXPECT_EQ(fixed.colour, 0x123456u);
  EXPECT_EQ(fixed.seed, seed);

  ColourProperty random;
  random.randomColour = 1;
  // The top byte starts out set, so finding it clear afterwards shows that the pick replaced the
  // whole value.
  random.colour = 0xFF000000;
  seed = random.seed;
  random.PickColour();
  EXPECT_EQ(random.seed, seed + 100);
  EXPECT_EQ(random.colour & 0xFF000000u, 0u);
}

// Each pick lies in 0 to 3000 and at least 150 from the one before: after 1000, only 0 to 850 or
// 1150 to 3000 will do.
TEST(PickDuration, NeverWithin149OfThePrevious) {
  DelayProperty d;
  d.duration = 1000;
  d.PickDuration();
  EXPECT_EQ(d.duration, 1000);  // not random: unchanged
  d.randomDuration = 1;
  for (int i = 0; i < 300; ++i) {
    int32_t previous = d.duration;
    d.PickDuration();
    ASSERT_GE(d.duration, 0);
    ASSERT_LE(d.duration, 3000);
    ASSERT_GE(std::abs(d.duration - previous), 150);
  }
}

}  // namespace
