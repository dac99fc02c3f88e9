// Moving pictures on a stand-in screen: at every step the screen holds the background and the
// picture at its position, nothing else — on a plain fill, on a photo repainted from the screen,
// with a display size other than the decoded one; steps that do not overlap erase with the fill.
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "picture/show_picture_win32.h"
#include "show/display_items.h"

using namespace display_test;

namespace {

const COLORREF kFill = RGB(0, 0, 128);

class MoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.fill = kFill;
    screen.Fill(kFill);
  }
  // A path from (x0, y0) to (x1, y1) in steps of step pixels.
  void Path(MovePictureItem& item, PictureItem& pic, int x0, int y0, int x1, int y1, int step) {
    item.display.source = &pic;
    PlacementProperty& p = item.display.placement;
    p.startX = x0;
    p.startY = y0;
    p.endX = x1;
    p.endY = y1;
    p.stepX = step;
  }
  // Plays the move and checks the whole screen at every wait against background + picture.
  void PlayAndCheck(MovePictureItem& item, PictureItem& pic, const std::function<COLORREF(int, int)>& background,
                    const std::function<COLORREF(int, int)>& picture, SIZE size, int* steps, int tolerance = 0) {
    *steps = 0;
    std::string first;
    auto check = [&]() {
      const int px = pic.currentPlacement.currentX, py = pic.currentPlacement.currentY;
      std::string d = Differences(screen.Read(), [&](int x, int y) {
        if (x >= px && x < px + size.cx && y >= py && y < py + size.cy) return picture(x - px, y - py);
        return background(x, y);
      }, tolerance);
      if (!d.empty() && first.empty()) first = "step " + std::to_string(*steps) + ": " + d;
      ++*steps;
    };
    scene.onWait = check;
    EXPECT_TRUE(item.Play(screen.Cdc(), nullptr, &scene));
    check();  // the last position
    EXPECT_EQ(first, "");
    EXPECT_EQ(pic.screenCopy, nullptr);
  }
  ScopedScreenEnvironment environment;
  TestScreen screen;
  TestScene scene;
};

COLORREF Fill(int, int) { return kFill; }
COLORREF Orange(int, int) { return RGB(255, 128, 0); }

TEST_F(MoveTest, NoTraceOnAPlainFill) {
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(60, 40, Pattern));
  struct Case { int x0, y0, x1, y1, step; } cases[] = {
      {10, 10, 300, 110, 7}, {500, 400, 100, 20, 9}, {700, 50, 650, 500, 3}, {-30, 580, 200, 560, 11}};
  for (const Case& c : cases) {
    screen.Fill(kFill);
    MovePictureItem item;
    Path(item, pic, c.x0, c.y0, c.x1, c.y1, c.step);
    int steps;
    PlayAndCheck(item, pic, Fill, Pattern, SIZE{60, 40}, &steps);
    EXPECT_GT(steps, 5) << c.x0;
    EXPECT_EQ(pic.shown, 1);
  }
}

TEST_F(MoveTest, NoTraceOnAPhotoWhenRepaintedFromTheScreen) {
  PictureItem photo;
  MakeImagePicture(photo, MakeBmp(kScreenW, kScreenH, PhotoPattern));
  ShowPicture(photo, screen.Hdc(), scene, nullptr);
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(60, 40, Pattern));
  MovePictureItem item;
  Path(item, pic, 20, 300, 400, 150, 6);
  item.display.placement.repaintFromScreen = 1;
  int steps;
  PlayAndCheck(item, pic, PhotoPattern, Pattern, SIZE{60, 40}, &steps);
  EXPECT_GT(steps, 10);
  screen.Shot("move_on_photo_end");
}

TEST_F(MoveTest, ADisplaySizeOtherThanTheDecodedOneMovesAtTheShownSize) {
  PictureItem photo;
  MakeImagePicture(photo, MakeBmp(kScreenW, kScreenH, PhotoPattern));
  ShowPicture(photo, screen.Hdc(), scene, nullptr);
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(30, 20, Orange));
  pic.displayWidth = 90;
  pic.displayHeight = 60;
  MovePictureItem item;
  Path(item, pic, 100, 100, 400, 300, 5);
  item.display.placement.repaintFromScreen = 1;
  int steps;
  PlayAndCheck(item, pic, PhotoPattern, Orange, SIZE{90, 60}, &steps, 1);
  // Smaller than decoded, on the plain fill.
  screen.Fill(kFill);
  PictureItem big;
  MakeImagePicture(big, MakeBmp(120, 80, Orange));
  big.displayWidth = 40;
  big.displayHeight = 30;
  MovePictureItem shrink;
  Path(shrink, big, 600, 500, 200, 100, 4);
  PlayAndCheck(shrink, big, Fill, Orange, SIZE{40, 30}, &steps, 1);
}

TEST_F(MoveTest, StepsThatDoNotOverlapEraseWithTheFillEvenWhenRepaintedFromTheScreen) {
  PictureItem photo;
  MakeImagePicture(photo, MakeBmp(kScreenW, kScreenH, PhotoPattern));
  ShowPicture(photo, screen.Hdc(), scene, nullptr);
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(60, 40, Pattern));
  MovePictureItem item;
  Path(item, pic, 0, 100, 400, 100, 100);
  item.display.placement.repaintFromScreen = 1;
  item.Play(screen.Cdc(), nullptr, &scene);
  EXPECT_EQ(pic.currentPlacement.currentX, 400);
  // 0, 100, 200, 300 were erased with the fill; the photo stays around the path.
  Pixels p = screen.Read();
  EXPECT_EQ(Differences(p, [](int x, int y) {
              if (y >= 100 && y < 140 && x < 400 && (x % 100) < 60) return kFill;
              if (y >= 100 && y < 140 && x >= 400 && x < 460) return Pattern(x - 400, y - 100);
              return PhotoPattern(x, y);
            }),
            "");
  screen.Shot("move_not_overlapping");
}

TEST_F(MoveTest, AStopEndsTheMoveAndTheScreenCopyIsReleased) {
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(60, 40, Pattern));
  MovePictureItem item;
  Path(item, pic, 0, 0, 700, 0, 1);
  scene.onWait = [&]() {
    if (scene.waits == 10) scene.stopAfterTests = scene.tests;
  };
  EXPECT_TRUE(item.Play(screen.Cdc(), nullptr, &scene));
  EXPECT_EQ(scene.waits, 10);
  EXPECT_EQ(pic.currentPlacement.currentX, 9);  // drawn positions 0..9
  EXPECT_EQ(pic.screenCopy, nullptr);
}

}  // namespace
