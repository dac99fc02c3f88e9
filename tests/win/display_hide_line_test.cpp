// Hiding pictures (restoring the saved background or erasing) and drawing lines, on a stand-in
// screen.
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "picture/display_surface.h"
#include "picture/show_picture_win32.h"
#include "show/display_items.h"

using namespace display_test;

namespace {

// Plays show, move, hide and line items on an 800 x 600 memory screen and compares its pixels with
// a formula. In the hiding tests the showing or moving item and the hide item point at one
// picture, which carries the saved background and the shown flag from one to the other, so hide is
// played last. The line tests start from black and look at which pixels the pen reaches.
const COLORREF kFill = RGB(0, 90, 0);

class HideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.fill = kFill;
    MakeImagePicture(photo, MakeBmp(kScreenW, kScreenH, PhotoPattern));
    ShowPicture(photo, screen.Hdc(), scene, nullptr);
    MakeImagePicture(pic, MakeBmp(120, 90, Pattern));
    // Both items must share the picture: hide looks there, not in the show item, for the saved
    // background.
    show.display.source = hide.display.source = &pic;
  }
  // Start and end are set alike, so the item has one position whichever end is read.
  void At(PlacementProperty& p, int x, int y) {
    p.startX = p.endX = x;
    p.startY = p.endY = y;
  }
  std::string AgainstPhoto() { return Differences(screen.Read(), PhotoPattern); }
  ScopedScreenEnvironment environment;
  TestScreen screen;
  TestScene scene;
  PictureItem photo, pic;
  ShowPictureItem show;
  HidePictureItem hide;
};

TEST_F(HideTest, RestoresTheSavedBackgroundExactlyOnce) {
  At(show.display.placement, 300, 200);
  show.display.placement.saveBackground = 1;
  show.Play(screen.Cdc(), nullptr, &scene);
  ASSERT_NE(pic.savedBackground, nullptr);
  EXPECT_NE(AgainstPhoto(), "");
  screen.Shot("hide_before");
  hide.Play(screen.Cdc(), nullptr, &scene);
  EXPECT_EQ(AgainstPhoto(), "");
  EXPECT_EQ(pic.savedBackground, nullptr);
  EXPECT_EQ(pic.shown, 1);  // the flag stays
  // Again: nothing is left to restore, nothing changes.
  screen.FillArea(RECT{300, 200, 310, 210}, RGB(1, 1, 1));
  hide.Play(screen.Cdc(), nullptr, &scene);
  // (305, 205) lies in the picture's old rectangle, 300..419 by 200..289, so a second restore
  // would bring back the photo here and an erase would give kFill.
  EXPECT_EQ(screen.Read()(305, 205), RGB(1, 1, 1));
}

TEST_F(HideTest, WithoutASavedBackgroundTheAreaIsErasedWithTheFill) {
  At(show.display.placement, 50, 60);
  show.Play(screen.Cdc(), nullptr, &scene);
  hide.Play(screen.Cdc(), nullptr, &scene);
  EXPECT_EQ(pic.shown, 0);
  // 120 x 90 at (50, 60) covers x 50..169 and y 60..149; the photo must survive right up to that
  // edge.
  EXPECT_EQ(Differences(screen.Read(), [](int x, int y) {
              return x >= 50 && x < 170 && y >= 60 && y < 150 ? kFill : PhotoPattern(x, y);
            }),
            "");
  // Tiled and stretched pictures are erased with the whole screen.
  show.display.placement.effectId = 1;
  show.Play(screen.Cdc(), nullptr, &scene);
  hide.Play(screen.Cdc(), nullptr, &scene);
  EXPECT_EQ(Differences(screen.Read(), [](int, int) { return kFill; }), "");
}

TEST_F(HideTest, APictureThatIsNotShownIsLeftAloneEvenWithASavedBackground) {
  At(show.display.placement, 300, 200);
  show.display.placement.saveBackground = 1;
  show.Play(screen.Cdc(), nullptr, &scene);
  Pixels shown = screen.Read();
  // Clearing the flag by hand leaves a saved background on a picture that is not shown; the flag
  // decides, and neither screen nor background is touched.
  pic.shown = 0;
  hide.Play(screen.Cdc(), nullptr, &scene);
  EXPECT_EQ(Differences(screen.Read(), [&](int x, int y) { return shown(x, y); }), "");
  EXPECT_NE(pic.savedBackground, nullptr);
}

TEST_F(HideTest, AfterAMoveTheBackgroundUnderTheFinalPositionIsRestored) {
  MovePictureItem move;
  move.display.source = &pic;
  PlacementProperty& p = move.display.placement;
  p.startX = 10;
  p.startY = 20;
  p.endX = 410;
  p.endY = 320;
  // Steps of 8 overlap on a picture 120 wide, and repainting from the screen keeps the photo along
  // the path. Any fill left on the way would fail the whole-screen comparison at the end.
  p.stepX = 8;
  p.saveBackground = 1;
  p.repaintFromScreen = 1;
  move.Play(screen.Cdc(), nullptr, &scene);
  EXPECT_EQ(pic.savedPlacement.currentX, pic.currentPlacement.currentX);
  EXPECT_NE(AgainstPhoto(), "");
  hide.Play(screen.Cdc(), nullptr, &scene);
  EXPECT_EQ(AgainstPhoto(), "");
}

class LineTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.Fill(RGB(0, 0, 0)); }
  void Set(LineItem& line, int x0, int y0, int x1, int y1, int width) {
    line.placement.startX = x0;
    line.placement.startY = y0;
    line.placement.endX = x1;
    line.placement.endY = y1;
    line.penWidth = width;
    // With this off the line takes the white set below, whatever fill the scene has.
    line.colour.useScreenColour = 0;
    line.colour.colour = RGB(255, 255, 255);
  }
  ScopedScreenEnvironment environment;
  TestScreen screen;
  TestScene scene;
};

TEST_F(LineTest, StoredEndsDrawUpToButNotIncludingTheEndPoint) {
  LineItem line;
  Set(line, 10, 10, 100, 10, 1);
  int index = 3;
  EXPECT_TRUE(line.Play(screen.Cdc(), &index, &scene));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(Differences(screen.Read(), [](int x, int y) {
              return y == 10 && x >= 10 && x < 100 ? RGB(255, 255, 255) : RGB(0, 0, 0);
            }),
            "");
}

TEST_F(LineTest, AStartOnTheRightEdgeAndPenWidthZero) {
  LineItem line;
  Set(line, 0, 50, 700, 50, 0);
  line.placement.startXMode = kModeRightBottom;  // size (0, 0): x = screen width
  line.Play(screen.Cdc(), nullptr, &scene);
  // The resolved start is written back to the item. The line runs left from 800 to 700: column 800
  // is off the screen and end pixel 700 is left out, so 701..799 are white.
  EXPECT_EQ(line.placement.startX, kScreenW);
  EXPECT_EQ(Differences(screen.Read(), [](int x, int y) {
              return y == 50 && x > 700 ? RGB(255, 255, 255) : RGB(0, 0, 0);
            }),
            "");
  // A vertical line of pen width 0 is one pixel wide.
  screen.Fill(RGB(0, 0, 0));
  LineItem thin;
  Set(thin, 300, 100, 300, 200, 0);
  thin.Play(screen.Cdc(), nullptr, &scene);
  EXPECT_EQ(Differences(screen.Read(), [](int x, int y) {
              return x == 300 && y >= 100 && y < 200 ? RGB(255, 255, 255) : RGB(0, 0, 0);
            }),
            "");
  screen.Shot("lines");
}

TEST_F(LineTest, AWidePenAndTheModesOfTheEnds) {
  LineItem line;
  Set(line, 0, 0, 0, 0, 5);
  line.placement.startXMode = kModeLeftTop;
  line.placement.startYMode = kModeCentre;
  line.placement.endXMode = kModeRightBottom;
  line.placement.endYMode = kModeCentre;
  line.Play(screen.Cdc(), nullptr, &scene);
  EXPECT_EQ(line.placement.startY, kScreenH / 2);
  EXPECT_EQ(line.placement.endX, kScreenW);
  Pixels p = screen.Read();
  // Centre gives y = 600 / 2 = 300, and a pen 5 wide adds two rows on each side: 298..302. The two
  // rows beyond on either side must stay black.
  for (int y = 296; y <= 304; ++y) EXPECT_EQ(p(400, y), (y >= 298 && y <= 302) ? RGB(255, 255, 255) : RGB(0, 0, 0)) << y;
}

}  // namespace
