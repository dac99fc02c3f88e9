// The typewriter on a stand-in screen: each step shows exactly the prefix as a picture of that text
// alone would, line breaks get no step, alignment 1 grows from the middle, and the pauses; a typed
// transparent text over a background, and a transparent text in the window colour.
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "picture/rgb_image.h"
#include "picture/show_picture_win32.h"
#include "picture/typewriter.h"
#include "show/display_items.h"

using namespace display_test;

namespace {

// Compares screens pixel by pixel instead of checking drawing calls. A reference helper draws a
// text once with ShowPicture on a fresh TestScreen, over black or over coloured bands, and reads
// the result back. The tests type the same text through TypeNextCharacter or ShowPictureItem::Play
// and expect Differences to return an empty string. Screens in the middle of typing are caught by
// the scene's onSleep callback, which reads the screen at each pause, so those tests choose a
// lineDelay that gives one sleep per pause.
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

// A background the text must leave showing between its letters: vertical bands of three colours.
void PaintBands(TestScreen& screen) {
  const COLORREF bands[] = {RGB(30, 60, 120), RGB(90, 20, 40), RGB(10, 110, 60)};
  // Bands are 7 pixels wide and repeat every 21: x = 14 gives 14 / 7 = 2, the third colour, and x
  // = 21 gives 3 % 3 = 0, the first again. Text drawn out of place or left behind therefore shows
  // up as a difference.
  for (int x = 0; x < kScreenW; x += 7) screen.FillArea(RECT{x, 0, x + 7, kScreenH}, bands[(x / 7) % 3]);
}

// The screen as a picture of text alone, shown plainly at (x, y) (or in rect) over the bands, leaves it.
Pixels BandedReferenceOf(const char* text, int align, const RECT* rect, int x, int y) {
  TestScreen screen;
  PaintBands(screen);
  TestScene scene;
  PictureItem pic;
  MakeTextPicture(pic, text, false, align);
  pic.currentPlacement.currentX = x;
  pic.currentPlacement.currentY = y;
  ShowPicture(pic, screen.Hdc(), scene, rect);
  return screen.Read();
}

// Columns with ink in the first text line.
void InkColumns(const Pixels& p, int top, int bottom, int* left, int* right) {
  *left = p.w;
  *right = -1;
  // Ink is whatever is neither kFill nor the blue RGB(0, 0, 160). Rows run from top up to but not
  // including bottom. Without ink, right stays -1, which fails the caller's first ASSERT_GT.
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p(x, y) != kFill && p(x, y) != RGB(0, 0, 160)) {
        if (x < *left) *left = x;
        if (x > *right) *right = x;
      }
}

class TypewriterTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the environment is in place
  // before the screen is made and outlasts it.
  ScopedScreenEnvironment environment;
  TestScreen screen;
  TestScene scene;
};

TEST_F(TypewriterTest, ABCrLfCShowsAThenABThenTheWholeTextAndEnds) {
  for (bool opaque : {false, true}) {
    // Cleared once per mode and not between steps: each step draws over the one before, and the
    // result must still equal a picture of the prefix alone.
    screen.Fill(kFill);
    PictureItem pic;
    MakeTextPicture(pic, "AB\r\nC", opaque, 0);
    pic.currentPlacement.currentX = 40;
    pic.currentPlacement.currentY = 30;
    const char* shown[] = {"A", "AB", "AB\r\nC"};
    const BOOL more[] = {TRUE, TRUE, FALSE};
    // The index each call leaves in i. The text holds A at 0, B at 1, CR at 2, LF at 3 and C at 4,
    // so the third call enters with 2, passes over the line break and stops at 4. It returns FALSE
    // because C is the last character.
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
    // The last ++i has moved i to 5, the length of the text; a call from there must report the end
    // again.
    EXPECT_FALSE(TypeNextCharacter(pic, screen.Hdc(), scene, &i));
  }
}

TEST_F(TypewriterTest, CentredTextGrowsFromTheMiddleAndLeftTextFromTheLeftEdge) {
  PictureItem pic;
  MakeTextPicture(pic, "MMMMMM", false, 1);
  // The width of all six letters, taken before typing starts. Every shorter prefix has to be
  // centred on the middle of this width, not on its own.
  const int x = 100, y = 80, whole = pic.decodedWidth;
  pic.currentPlacement.currentX = x;
  pic.currentPlacement.currentY = y;
  int previousLeft = kScreenW, previousRight = -1;
  for (int i = 0; i < 6; ++i) {
    screen.Fill(kFill);
    // The call writes to the index it is given, so it gets a copy and the loop counter stays
    // intact. With the screen cleared as well, the ink measured belongs to this one prefix of i +
    // 1 letters.
    int at = i;
    TypeNextCharacter(pic, screen.Hdc(), scene, &at);
    int left, right;
    InkColumns(screen.Read(), y, y + pic.decodedHeight, &left, &right);
    ASSERT_LT(left, previousLeft) << i;
    ASSERT_GT(right, previousRight) << i;
    // Three pixels of tolerance leave room for rounding and for the blank margins of the letters.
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
    // Every prefix begins with the same M, so the left edge of the first one is the mark for the
    // rest.
    if (i == 0) firstLeft = left;
    EXPECT_EQ(left, firstLeft) << i;
    EXPECT_LT(left, x + 5);
  }
}

TEST_F(TypewriterTest, PlayTypesLineByLineWithThePausesOfLineDelay) {
  // Each pause lasts 2000 - lineDelay ms, in sleeps of at most 100. Three characters are typed
  // with no pause after the last, which makes two pauses: 1950 gives 50 twice, and 0 gives 2 x
  // 2000 ms = 40 sleeps of 100.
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
    // Only here does one sleep stand for one pause, so atSleeps[0] is the screen after A. With a
    // lineDelay of 0 the first twenty entries would all show A.
    if (c.lineDelay == 1950) {
      ASSERT_EQ(atSleeps.size(), 2u);
      Pixels a = ReferenceOf("A", false, 0, nullptr, 40, 30);
      EXPECT_EQ(Differences(atSleeps[0], [&](int x, int y) { return a(x, y); }), "");
    }
  }
}

TEST_F(TypewriterTest, ATypedTransparentTextShowsEachPrefixOnceInPlaceInEveryAlignmentWithOrWithoutAnEffect) {
  const char* text = "MWi AW";
  const int x = 90, y = 70, step = 2;  // the screen after the third character
  // An effect ends on what the plain showing draws (a fade from black with no frames, at once).
  for (int effect : {0, 37, 4}) {
    for (int align : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "effect " << effect << ", align " << align);
      PaintBands(screen);
      TestScene played;
      PictureItem pic;
      MakeTextPicture(pic, text, false, align);
      ShowPictureItem item;
      item.display.source = &pic;
      item.display.placement.startX = item.display.placement.endX = x;
      item.display.placement.startY = item.display.placement.endY = y;
      item.display.placement.lineByLine = 1;
      item.display.placement.lineDelay = 1950;
      item.display.placement.effectId = effect;
      item.display.placement.effectSpeed = 0;  // the fade's frame time 11 - 1100 / 100 = 0
      std::vector<Pixels> atSleeps;
      played.onSleep = [&]() { atSleeps.push_back(screen.Read()); };
      EXPECT_TRUE(item.Play(screen.Cdc(), nullptr, &played));
      // Six characters, the space included, leave five pauses. This must be an ASSERT because
      // atSleeps[step] is read below.
      ASSERT_EQ(atSleeps.size(), 5u) << align;  // none after the last character

      PictureItem whole, part;
      MakeTextPicture(whole, text, false, align);
      MakeTextPicture(part, "MWi", false, align);
      RECT rect;
      // Finds where the prefix belongs inside the area of the whole text. When PrefixRect returns
      // false there is no such rectangle, and the reference is shown at (x, y) through a null
      // rect.
      const bool placed = PrefixRect(align, x, y, SIZE{whole.decodedWidth, whole.decodedHeight},
                                     SIZE{part.decodedWidth, part.decodedHeight}, &rect);
      Pixels middle = BandedReferenceOf("MWi", align, placed ? &rect : nullptr, x, y);
      EXPECT_EQ(Differences(atSleeps[step], [&](int px, int py) { return middle(px, py); }), "") << align;
      Pixels end = BandedReferenceOf(text, align, nullptr, x, y);
      EXPECT_EQ(Differences(screen.Read(), [&](int px, int py) { return end(px, py); }), "") << align;
      if (align == 1 && effect == 0) screen.Shot("typewriter_centred_transparent");
    }
  }
}

TEST_F(TypewriterTest, ATransparentTextInTheWindowColourIsSeenTypedOrNotWithOrWithoutAnEffect) {
  // The mask keeps the three colour bytes, so that the value can be compared with pixels read from
  // the screen.
  const COLORREF window = GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
  // The same letters one step off the window colour, which is left out as background, as usual.
  const COLORREF oneOff = window ^ 0x000001;
  auto shownIn = [&](COLORREF colour, int lineByLine, int effect) {
    screen.Fill(kFill);
    TestScene played;
    PictureItem pic;
    MakeTextPicture(pic, "Wide text", false, 0);
    pic.textColour = colour;
    // The colour is changed after MakeTextPicture, so the picture has to be prepared again to take
    // it up.
    pic.PreparePicture();
    ShowPictureItem item;
    item.display.source = &pic;
    item.display.placement.startX = item.display.placement.endX = 50;
    item.display.placement.startY = item.display.placement.endY = 40;
    item.display.placement.lineByLine = lineByLine;
    item.display.placement.lineDelay = 2000;
    item.display.placement.effectId = effect;
    item.display.placement.effectSpeed = 1100;
    item.Play(screen.Cdc(), nullptr, &played);
    return screen.Read();
  };
  for (int lineByLine : {0, 1})
    for (int effect : {0, 37}) {
      Pixels expected = shownIn(oneOff, lineByLine, effect), shown = shownIn(window, lineByLine, effect);
      int ink = 0;
      // Counts the letter pixels of the reference. Without this check two blank screens would
      // agree and the test would pass with nothing drawn.
      for (COLORREF c : expected.at) ink += c == oneOff;
      ASSERT_GT(ink, 100) << lineByLine << " " << effect;
      // Letter pixels must have turned into the window colour, and every other pixel must be the
      // same in both runs.
      EXPECT_EQ(Differences(shown, [&](int px, int py) { return expected(px, py) == oneOff ? window : expected(px, py); }),
                "")
          << "lineByLine " << lineByLine << ", effect " << effect;
    }
}

TEST_F(TypewriterTest, AStopDuringThePauseEndsTheTypewriterWithin100ms) {
  PictureItem pic;
  MakeTextPicture(pic, "ABCDEF", false, 0);
  ShowPictureItem item;
  item.display.source = &pic;
  item.display.placement.lineByLine = 1;
  // 2000 - 2001 in unsigned 32-bit arithmetic is 4294967295 ms, far longer than a test can wait,
  // so only the stop can end this pause.
  item.display.placement.lineDelay = 2001;  // wraps: sleeps until stopped
  // The stop is armed during the third sleep. Exactly three sleeps of 100 ms must be on record, so
  // no further one may start, and Play still returns TRUE.
  scene.onSleep = [&]() {
    if (scene.sleeps.size() == 3) scene.stopAfterTests = scene.tests;
  };
  EXPECT_TRUE(item.Play(screen.Cdc(), nullptr, &scene));
  EXPECT_EQ(scene.sleeps, std::vector<DWORD>(3, 100));
}

}  // namespace
