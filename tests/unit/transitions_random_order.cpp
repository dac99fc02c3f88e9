// The random-order effects: the order against a plain model of the pool, the units' geometry, the
// generator's edge values, the stop rule of the small blocks, and "every pixel drawn".
#include <time.h>

#include <algorithm>

#include "tests/unit/transitions_family_fixture.h"
#include "transitions/random_order.h"

namespace {

using namespace family_test;

Calls RecordWith(uint32_t seed, int id, int w, int h, bool stop = false) {
  EffectRecorder r;
  r.stopRequested = stop;
  RandomGen gen(seed);
  RunRandomOrderWith(r, gen, id, w, h, kSpeed);
  return r.calls;
}

// The pool as a plain array with removal by position, filled as the effects fill theirs; the
// expected calls of a whole run with a generator of the given seed.
Calls Model(uint32_t seed, int id, int w, int h) {
  std::vector<RecordedCall> units;
  const int s = id == RandomSmallBlocks ? 4 : 8;
  if (id == RandomRows)
    for (int y = 0; y < h; ++y) units.push_back(D(0, y, w, 1));
  else if (id == RandomColumns)
    for (int x = 0; x < w; ++x) units.push_back(D(x, 0, 1, h));
  else
    for (int x = 0; x < w; x += s)
      for (int y = 0; y < h; y += s)
        units.push_back(D(x, y, std::min(s, w - x), std::min(s, h - y)));
  RandomGen gen(seed);
  Calls calls;
  while (!units.empty()) {
    const int n = (int)units.size();
    gen.SetRange(0, n - 1);
    int r = gen.Next();
    if (r > n - 1) r = 0;
    calls.push_back(units[r]);
    units.erase(units.begin() + r);
    if (id != RandomSmallBlocks)
      calls.push_back(Wt());
    else if (!units.empty())
      calls.push_back(RecordedCall{RecordedCall::StopTest, 0, 0, 0, 0, 0, 0, 0});
  }
  return calls;
}

const int kRandomIds[] = {RandomSmallBlocks, RandomBlocks, RandomRows, RandomColumns};

TEST(RandomOrder, OrderFollowsThePoolByPosition) {
  const Size sizes[] = {{1, 1}, {10, 10}, {16, 9}, {37, 23}, {130, 70}};
  for (int id : kRandomIds)
    for (const Size& s : sizes)
      for (uint32_t seed : {1u, 77u, 123456789u})
        EXPECT_EQ(RecordWith(seed, id, s.w, s.h), Model(seed, id, s.w, s.h))
            << id << " on " << s.w << "x" << s.h << " seed " << seed;
}

TEST(RandomOrder, UnitGeometry) {
  // 10 x 10 in 4 x 4 blocks: x and y in {0, 4, 8}, the last column and row 2 pixels; no waits.
  Calls small = RecordWith(5, RandomSmallBlocks, 10, 10);
  Calls draws;
  for (const RecordedCall& c : small) {
    EXPECT_NE(c.kind, RecordedCall::Wait);
    if (c.kind == RecordedCall::Draw) draws.push_back(c);
  }
  Calls want;
  for (int x : {0, 4, 8})
    for (int y : {0, 4, 8}) want.push_back(D(x, y, x == 8 ? 2 : 4, y == 8 ? 2 : 4));
  auto byPlace = [](const RecordedCall& a, const RecordedCall& b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  };
  std::sort(draws.begin(), draws.end(), byPlace);
  EXPECT_EQ(draws, want);
  // 16 x 9 in 8 x 8 blocks: rows = 2, cols = 2; block 1 is (0, 8, 8, 1).
  Calls blocks = RecordWith(5, RandomBlocks, 16, 9);
  draws.clear();
  for (const RecordedCall& c : blocks)
    if (c.kind == RecordedCall::Draw) draws.push_back(c);
  std::sort(draws.begin(), draws.end(), byPlace);
  EXPECT_EQ(draws, (Calls{D(0, 0, 8, 8), D(0, 8, 8, 1), D(8, 0, 8, 8), D(8, 8, 8, 1)}));
  EXPECT_EQ((int)blocks.size(), 8);  // a wait after each block
}

TEST(RandomOrder, ValueOnePastTheRangeTakesTheFirstElement) {
  const uint32_t seed = 1066621;  // its first raw number is 32767
  RandomGen probe(seed);
  ASSERT_EQ(probe.Next(), 32767);
  // Four rows: SetRange(0, 3) turns 32767 into 4, which must select row 0, not row 3.
  const Calls calls = RecordWith(seed, RandomRows, 5, 4);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], D(0, 0, 5, 1));
  EXPECT_EQ(calls, Model(seed, RandomRows, 5, 4));
}

TEST(RandomOrder, SeedZeroIsTheCalendarTime) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const time_t before = time(nullptr);
    const Calls byEngine = Record(RandomColumns, 50, 2);
    const Calls bySeed = RecordWith((uint32_t)before, RandomColumns, 50, 2);
    if (time(nullptr) != before) continue;
    EXPECT_EQ(byEngine, bySeed);
    return;
  }
  GTEST_SKIP() << "the second changed during every attempt";
}

TEST(RandomOrder, StopEndsOnlyTheSmallBlocks) {
  // 5 tests the stop event after every block but the last, and ends at the first that is set.
  EXPECT_EQ(RecordWith(9, RandomSmallBlocks, 10, 10, true),
            (Calls{RecordWith(9, RandomSmallBlocks, 10, 10)[0],
                   RecordedCall{RecordedCall::StopTest, 0, 0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(RecordWith(9, RandomSmallBlocks, 3, 3, true).size(), 1u);  // one block: no test
  for (int id : {RandomBlocks, RandomRows, RandomColumns}) {
    const Calls stopped = RecordWith(9, id, 20, 12, true);
    EXPECT_EQ(stopped, RecordWith(9, id, 20, 12)) << id;
    for (const RecordedCall& c : stopped) EXPECT_NE(c.kind, RecordedCall::StopTest) << id;
  }
}

TEST(RandomOrder, PoolBeyondItsLimitDrawsAtOnce) {
  // 8192 x 8196 in 4 x 4 blocks is 2048 x 2049 units, above the limit: no pool, one transfer.
  ASSERT_GT(2048LL * 2049, kMaxPoolUnits);
  EXPECT_EQ(Record(RandomSmallBlocks, 8192, 8196), (Calls{D(0, 0, 8192, 8196)}));
}

TEST(RandomOrder, EmptyPictureHasNoBlocks) {
  for (int id : {RandomSmallBlocks, RandomBlocks})
    for (const Size& s : {Size{0, 5}, Size{5, 0}}) EXPECT_TRUE(Record(id, s.w, s.h).empty()) << id;
}

TEST(RandomOrder, EveryMemberEndsWithTheWholeNewPicture) {
  for (const Size& s : kSizes)
    for (int id : kRandomIds) {
      const Outcome o = RunOnSoftware(id, s.w, s.h);
      EXPECT_EQ(o.wrong, 0) << id << " on " << s.w << "x" << s.h;
      EXPECT_EQ(o.outside, 0) << id << " on " << s.w << "x" << s.h;
    }
}

}  // namespace
