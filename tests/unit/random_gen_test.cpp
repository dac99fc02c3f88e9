// RandomGen over the private copy of the C run-time's generator rule.
#include <gtest/gtest.h>

#include <time.h>

#include "framework/crt_rand.h"
#include "framework/random_gen.h"

namespace {

TEST(CrtRand, FollowsTheGeneratorRule) {
  CrtSrand(1);
  // state 1 -> 1 * 214013 + 2531011 = 2745024, >> 16 = 41 (the C run-time's first rand() after srand(1))
  EXPECT_EQ(CrtRand(), 41);
  uint32_t state = 12345;
  CrtSrand(state);
  for (int i = 0; i < 100; ++i) {
    state = state * 214013u + 2531011u;
    ASSERT_EQ(CrtRand(), (int)((state >> 16) & 0x7FFF));
  }
}

TEST(RandomGen, ConstructorMixesTheFirstDrawIntoTheSeed) {
  const uint32_t seed = 0x12345678;
  CrtSrand(seed);
  int r0 = CrtRand();
  CrtSrand((seed << 8) | ((uint32_t)r0 & 0xFF));
  int expected[5];
  for (int& e : expected) e = CrtRand();
  RandomGen gen(seed);
  for (int e : expected) EXPECT_EQ(gen.Next(), e);  // the fresh generator returns raw numbers
}

TEST(RandomGen, SeedZeroRepeatsWithinTheSecond) {
  time_t before = time(nullptr);
  RandomGen a(0);
  int fromA[4];
  for (int& v : fromA) v = a.Next();
  RandomGen b(0);
  if (time(nullptr) != before) GTEST_SKIP() << "the second changed during the test";
  for (int v : fromA) EXPECT_EQ(b.Next(), v);
}

TEST(RandomGen, SetRangeEdgeCases) {
  RandomGen gen(7);
  EXPECT_TRUE(gen.SetRange(10, 20));
  EXPECT_DOUBLE_EQ(gen.Scale(), 11.0 / 32767.0);
  for (uint32_t low : {5u, 6u}) {
    EXPECT_FALSE(gen.SetRange(low, 5));
    EXPECT_EQ(gen.Low(), 10u);
    EXPECT_EQ(gen.High(), 20u);
  }
  EXPECT_TRUE(gen.SetRange(0, 0));  // restores the full range with scale 32768/32767
  EXPECT_EQ(gen.High(), 32767u);
  EXPECT_DOUBLE_EQ(gen.Scale(), 32768.0 / 32767.0);

  RandomGen fresh(7);
  EXPECT_FALSE(fresh.SetRange((uint32_t)-5000, 5000));  // unsigned: 4294962296 >= 5000
  EXPECT_DOUBLE_EQ(fresh.Scale(), 1.0);
}

// Next maps raw 32767 to high + 1 exactly where the formula allows it.
TEST(RandomGen, NextCoversLowToHighPlusOne) {
  RandomGen gen(1);
  gen.SetRange(0, 0);
  int maxSeen = 0, minSeen = 1 << 30;
  for (int i = 0; i < 200000; ++i) {
    int v = gen.Next();
    maxSeen = v > maxSeen ? v : maxSeen;
    minSeen = v < minSeen ? v : minSeen;
  }
  EXPECT_EQ(minSeen, 0);
  EXPECT_EQ(maxSeen, 32768);  // the raw 32767 gives 32768 for the full range
  gen.SetRange(3, 88);
  for (int i = 0; i < 100000; ++i) {
    int v = gen.Next();
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 89);
  }
}

}  // namespace
