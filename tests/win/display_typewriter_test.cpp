// The typewriter on a stand-in screen: each step shows exactly the prefix as a picture of that text
// alone would, line breaks get no step, alignment 1 grows from the middle, and the pauses.
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "picture/rgb_image.h"
#include "picture/show_picture_win32.h"
#include "show/display_items.h"

using namespace display_test;

namespace {

const COLORREF kFill = RGB(0, 0, 0);

// The screen as a picture of text alone, shown at (x, y) (or in rect), leaves it.
Pixels ReferenceOf(const char* text, bool opaque, int align, const RECT* rect, int x, int y) {
  TestScreen screen;
  screen.Fill(kFill);
  TestScene scene;
  PictureItem pic;
  MakeTextPicture(pic, text, opaque, align);
  pic.currentPlacement.currentX = x;
  pic.currentPlacement.currentY = y;
  ShowPicture(pic, screen.Hdc(), scene, rect);
  return screen.Read();
}

// Columns with ink in the first text line.
void InkColumns(const Pixels& p, int top, int bottom, int* left, int* right) {
  *left = p.w;
  *right = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p(x, y) != kFill && p(x, y) != RGB(0, 0, 160)) {
        if (x < *left) *left = x;
        if (x > *right) *right = x;
      }
}

class TypewriterTest : public ::testing::Test {
 protected:
  ScopedScreenEnvironment environment;
  TestScreen screen;
  TestScene scene;
};

TEST_F(TypewriterTest, ABCrLfCShowsAThenABThenTheWholeTextAndEnds) {
  for (bool opaque : {false, true}) {
    screen.Fill(kFill);
    PictureItem pic;
    MakeTextPicture(pic, "AB\r\nC", opaque, 0);
    pic.currentPlacement.currentX = 40;
    pic.currentPlacement.currentY = 30;
    const char* shown[] = {"A", "AB", "AB\r\nC"};
    const BOOL more[] = {TRUE, TRUE, FALSE};
    const int after[] = {0, 1, 4};
    int i = 0;
    for (int step = 0; step < 3; ++step) {
      EXPECT_EQ(TypeNextCharacter(pic, screen.Hdc(), scene, &i), more[step]) << step;
      EXPECT_EQ(i, after[step]) << step;
      Pixels expected = ReferenceOf(shown[step], opaque, 0, nullptr, 40, 30);
      EXPECT_EQ(Differences(screen.Read(), [&](int x, int y) { return expected(x, y); }), "")
          << shown[step] << (opaque ? " opaque" : " transparent");
      if (step == 1 && !opaque) screen.Shot("typewriter_AB");
      ++i;
    }
    EXPECT_FALSE(TypeNextCharacter(pic, screen.Hdc(), scene, &i));
  }
}

TEST_F(TypewriterTest, CentredTextGrowsFromTheMiddleAndLeftTextFromTheLeftEdge) {
  PictureItem pic;
  MakeTextPicture(pic, "MMMMMM", false, 1);
  const int x = 100, y = 80, whole = pic.decodedWidth;
  pic.currentPlacement.currentX = x;
  pic.currentPlacement.currentY = y;
  int previousLeft = kScreenW, previousRight = -1;
  for (int i = 0; i < 6; ++i) {
    screen.Fill(kFill);
    int at = i;
    TypeNextCharacter(pic, screen.Hdc(), scene, &at);
    int left, right;
    InkColumns(screen.Read(), y, y + pic.decodedHeight, &left, &right);
    ASSERT_LT(left, previousLeft) << i;
    ASSERT_GT(right, previousRight) << i;
    EXPECT_NEAR((left + right) / 2.0, x + whole / 2.0, 3.0) << i;
    previousLeft = left;
    previousRight = right;
    if (i == 2) screen.Shot("typewriter_centred_MMM");
  }
  pic.textAlign = 0;
  int firstLeft = -1;
  for (int i = 0; i < 6; ++i) {
    screen.Fill(kFill);
    int at = i, left, right;
    TypeNextCharacter(pic, screen.Hdc(), scene, &at);
    InkColumns(screen.Read(), y, y + pic.decodedHeight, &left, &right);
    if (i == 0) firstLeft = left;
    EXPECT_EQ(left, firstLeft) << i;
    EXPECT_LT(left, x + 5);
  }
}

TEST_F(TypewriterTest, PlayTypesLineByLineWithThePausesOfLineDelay) {
  struct Case { int32_t lineDelay; std::vector<DWORD> sleeps; } cases[] = {
      {2000, {}}, {1950, {50, 50}}, {0, std::vector<DWORD>(40, 100)}};
  for (const Case& c : cases) {
    screen.Fill(kFill);
    TestScene played;
    PictureItem pic;
    MakeTextPicture(pic, "AB\r\nC", false, 0);
    ShowPictureItem item;
    item.display.source = &pic;
    item.display.placement.startX = item.display.placement.endX = 40;
    item.display.placement.startY = item.display.placement.endY = 30;
    item.display.placement.lineByLine = 1;
    item.display.placement.lineDelay = c.lineDelay;
    std::vector<Pixels> atSleeps;
    played.onSleep = [&]() { atSleeps.push_back(screen.Read()); };
    EXPECT_TRUE(item.Play(screen.Cdc(), nullptr, &played));
    EXPECT_EQ(played.sleeps, c.sleeps) << c.lineDelay;
    Pixels whole = ReferenceOf("AB\r\nC", false, 0, nullptr, 40, 30);
    EXPECT_EQ(Differences(screen.Read(), [&](int x, int y) { return whole(x, y); }), "") << c.lineDelay;
    if (c.lineDelay == 1950) {
      ASSERT_EQ(atSleeps.size(), 2u);
      Pixels a = ReferenceOf("A", false, 0, nullptr, 40, 30);
      EXPECT_EQ(Differences(atSleeps[0], [&](int x, int y) { return a(x, y); }), "");
    }
  }
}

TEST_F(TypewriterTest, AStopDuringThePauseEndsTheTypewriterWithin100ms) {
  PictureItem pic;
  MakeTextPicture(pic, "ABCDEF", false, 0);
  ShowPictureItem item;
  item.display.source = &pic;
  item.display.placement.lineByLine = 1;
  item.display.placement.lineDelay = 2001;  // wraps: sleeps until stopped
  scene.onSleep = [&]() {
    if (scene.sleeps.size() == 3) scene.stopAfterTests = scene.tests;
  };
  EXPECT_TRUE(item.Play(screen.Cdc(), nullptr, &scene));
  EXPECT_EQ(scene.sleeps, std::vector<DWORD>(3, 100));
}

}  // namespace
