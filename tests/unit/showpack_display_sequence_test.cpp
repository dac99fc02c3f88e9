// The display sequence on the tools' pixel surface: what the show, move, hide and line items and the
// typewriter leave on the screen, checked pixel by pixel as the Wine tests check it on GDI.
#ifdef SS_WITH_SHOWPACK
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "picture/display_sequence.h"
#include "picture/display_surface.h"
#include "show/display_items.h"
#include "show/picture_item.h"
#include "tests/unit/play_fixture.h"
#include "tools/showpack/render/pixel_surface.h"
#include "tools/showpack/render/render_scene.h"

namespace {

// A typical test here paints a known background into canvas.screen, plays an item on the surface,
// and compares the screen with a function that computes the expected colour of each pixel. The
// fixture holds that one screen: Paint fills it, the surface draws on it and Differences reads it,
// so painting comes before playing and comparing comes last. MakeImage and MakeText prepare the
// picture that the item shows. Expected screens are composed from colour functions, with Over
// laying a picture on a background.
const int kW = 160, kH = 120;
typedef std::function<COLORREF(int, int)> Colours;

// Builds a 24-bit BMP in memory from a colour function that takes top-down coordinates. The pixels
// start at byte 54, behind the 14-byte file header and the 40-byte info header.
std::vector<BYTE> MakeBmp(int w, int h, const Colours& colour) {
  // Rows are padded to a multiple of four bytes: 30 pixels take 90 bytes and get a stride of 92,
  // while 40 pixels take exactly 120.
  const int stride = (w * 3 + 3) & ~3;
  std::vector<BYTE> b(54 + (size_t)stride * h, 0);
  auto put32 = [&](size_t at, DWORD v) { memcpy(&b[at], &v, 4); };
  b[0] = 'B', b[1] = 'M';
  put32(2, (DWORD)b.size()), put32(10, 54), put32(14, 40), put32(18, (DWORD)w), put32(22, (DWORD)h);
  b[26] = 1, b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A positive height means bottom-up rows, so the row y = 0 goes last in the file. Each pixel
      // is stored blue first, the reverse of the order Paint uses for the screen buffer.
      BYTE* p = &b[54 + (size_t)(h - 1 - y) * stride + x * 3];
      const COLORREF c = colour(x, y);
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  return b;
}

// Since 7 and 5 are odd, red differs for every x and green for every y below 256. No two pixels of
// a test picture share a colour, so a shift by a single pixel shows up as a difference.
COLORREF Pattern(int x, int y) { return RGB(x * 7 & 255, y * 5 & 255, (x + y) & 255); }
COLORREF Photo(int x, int y) { return RGB(200 - x % 50, 40 + y % 60, 90); }

// The members at the end are initialised in the order of their declaration: the canvas takes the
// clock and the surface takes the canvas, so that order has to stay. The environment is given the
// same width and height as the screen buffer.
class DisplaySequenceTest : public ::testing::Test {
 protected:
  DisplaySequenceTest() : clock(10, 0, -1), canvas(clock), surface(canvas) {
    environment.env.sx = environment.env.cx = kW;
    environment.env.sy = environment.env.cy = kH;
    canvas.screen.Resize(kW, kH);
  }
  void Paint(const Colours& colour) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        BYTE* p = canvas.screen.At(x, y);
        const COLORREF c = colour(x, y);
        p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c);
      }
  }
  void MakeImage(PictureItem& pic, int w, int h, const Colours& colour) {
    const std::vector<BYTE> bmp = MakeBmp(w, h, colour);
    memcpy(pic.imageData.Allocate((DWORD)bmp.size()), bmp.data(), bmp.size());
    ASSERT_TRUE(pic.PreparePicture());
  }
  // The text, alignment, colours and font have to be set before RenderText, which renders from
  // them. The measured size is then copied to the decoded size, which MakeText fills in itself
  // because no image is decoded.
  void MakeText(PictureItem& pic, const char* text, bool opaque, int align) {
    pic.sourceKind = 1;
    pic.text = text;
    pic.opaqueText = opaque ? 1 : 0;
    pic.textAlign = align;
    pic.textColour = RGB(255, 255, 0);
    pic.backColour = RGB(0, 0, 160);
    pic.font.lfHeight = -20;
    ASSERT_TRUE(surface.RenderText(pic, nullptr));
    const SIZE size = surface.TextSize(pic);
    pic.decodedWidth = size.cx, pic.decodedHeight = size.cy;
  }
  // Where the screen differs from expect(x, y): "" when nowhere, else the first pixel and the count.
  std::string Differences(const Colours& expect) const {
    // Pixels are visited row by row. Three wrong pixels of which the first is at (4, 2) give "(4,
    // 2) and 2 more", and a single one gives "and 0 more".
    int count = 0;
    std::string first;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (canvas.screen.Pixel(x, y) == expect(x, y)) continue;
        if (!count++) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    return count ? first + " and " + std::to_string(count - 1) + " more" : "";
  }
  // The screen with the picture of size at (px, py) over background.
  static Colours Over(const Colours& background, const Colours& picture, int px, int py, SIZE size) {
    // The lambda copies everything it uses, so the result stays valid after the arguments are
    // gone. The right and bottom edges are exclusive: a width of 40 at px = 30 covers columns 30
    // to 69, and the picture function gets 0 to 39.
    return [=](int x, int y) {
      if (x >= px && x < px + size.cx && y >= py && y < py + size.cy) return picture(x - px, y - py);
      return background(x, y);
    };
  }
  static void At(PlacementProperty& p, int x, int y) {
    p.startX = p.endX = x;
    p.startY = p.endY = y;
  }

  ScopedEnvironment environment;
  RecordingScene scene;
  RenderClock clock;
  RenderCanvas canvas;
  PixelSurface surface;
};

TEST_F(DisplaySequenceTest, PlainTiledAndStretchedShowsLeaveThePictureWhereTheRuntimeDraws) {
  struct Case {
    int effect;
    Colours expect;
  };
  // This colour occurs in none of the expected screens, so any of it left visible fails the
  // comparison.
  const COLORREF behind = RGB(9, 9, 9);
  const Colours plain = Over(Photo, Pattern, 30, 50, SIZE{40, 30});
  // Tiling and stretching ignore the position (30, 50) and start at the screen's corner.
  // Stretching 40 by 30 to 160 by 120 repeats each picture pixel over a block of 4 by 4, so x = 7
  // reads column 1.
  const Case cases[] = {
      {0, plain},
      {1, [](int x, int y) { return Pattern(x % 40, y % 30); }},
      {2, [](int x, int y) { return Pattern(x * 40 / kW, y * 30 / kH); }},
  };
  for (const Case& c : cases) {
    Paint(Photo);
    PictureItem pic;
    MakeImage(pic, 40, 30, Pattern);
    ShowPictureItem item;
    item.display.source = &pic;
    At(item.display.placement, 30, 50);
    item.display.placement.effectId = c.effect;
    item.display.colour.useScreenColour = 0;
    item.display.colour.colour = behind;
    PlayShowPicture(surface, item.display, scene);
    EXPECT_EQ(Differences(c.expect), "") << "effect " << c.effect;
    EXPECT_EQ(pic.shown, 1);
  }
}

TEST_F(DisplaySequenceTest, ATransitionEndsOnThePictureAsThePlainShowDoesAndACutPictureMovesToTheEdge) {
  Paint(Photo);
  PictureItem pic;
  MakeImage(pic, 40, 30, Pattern);
  // ShowPicture is called directly here, so the current placement is set by hand. With x at -10
  // the left 10 of 40 columns are off the screen: columns 10 to 39 must appear at 0 to 29, and
  // currentX must end at 0.
  pic.currentPlacement.currentX = -10;
  pic.currentPlacement.currentY = 50;
  pic.currentPlacement.effectId = 37;
  pic.colour.useScreenColour = 0;
  EXPECT_TRUE(ShowPicture(surface, surface.Screen(), pic, scene, nullptr));
  EXPECT_EQ(Differences(Over(Photo, [](int x, int y) { return Pattern(x + 10, y); }, 0, 50, SIZE{30, 30})), "");
  EXPECT_EQ(pic.currentPlacement.currentX, 0);
}

TEST_F(DisplaySequenceTest, ATypedTextEndsAsTheWholeTextShownAtOnceInEveryAlignment) {
  // The stripes are 7 pixels wide, so background restored at the wrong column behind transparent
  // text is noticed.
  const Colours bands = [](int x, int) {
    const COLORREF b[] = {RGB(30, 60, 120), RGB(90, 20, 40), RGB(10, 110, 60)};
    return b[(x / 7) % 3];
  };
  for (bool opaque : {false, true})
    for (int align : {0, 1, 2}) {
      Paint(bands);
      PictureItem whole;
      MakeText(whole, "Hi there\r\nall", opaque, align);
      whole.currentPlacement.currentX = 12, whole.currentPlacement.currentY = 20;
      ShowPicture(surface, surface.Screen(), whole, scene, nullptr);
      // The reference has to be kept before the next Paint overwrites the screen it was drawn on.
      PixelBuffer reference = canvas.screen;

      Paint(bands);
      PictureItem typed;
      MakeText(typed, "Hi there\r\nall", opaque, align);
      ShowPictureItem item;
      item.display.source = &typed;
      At(item.display.placement, 12, 20);
      item.display.placement.lineByLine = 1;
      item.display.placement.lineDelay = 1950;
      // The scene is shared by all six combinations, and its recorded sleeps would otherwise add
      // up.
      scene.sleeps.clear();
      PlayShowPicture(surface, item.display, scene);
      EXPECT_EQ(Differences([&](int x, int y) { return reference.Pixel(x, y); }), "")
          << "opaque " << opaque << ", align " << align;
      // The text has 8 characters before the break and 3 after it, 11 in all, and exactly 10
      // pauses of 50 are expected.
      EXPECT_EQ(scene.sleeps, std::vector<DWORD>(10, 50)) << "a pause after every character but the breaks";
    }
}

TEST_F(DisplaySequenceTest, TheTypewriterStepsOverLineBreaksAndReportsTheLastCharacter) {
  PictureItem pic;
  MakeText(pic, "AB\r\nC", true, 0);
  std::vector<int> widths;
  std::vector<bool> more;
  for (int i = 0; i < 5; ++i) {
    // The index is passed by address so that the call can move it past the break. Five characters
    // therefore take three calls, for A, B and C, and only the last returns FALSE.
    const BOOL next = TypeNextCharacter(surface, pic, scene, &i);
    widths.push_back(surface.TextSize(pic).cx);
    more.push_back(next != FALSE);
    if (!next) break;
  }
  EXPECT_EQ(more, (std::vector<bool>{true, true, false}));
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_LT(widths[0], widths[1]);
}

TEST_F(DisplaySequenceTest, AMoveLeavesOnlyThePictureAtItsPlaceAtEveryStep) {
  const COLORREF fill = RGB(0, 0, 128);
  for (bool repaint : {false, true}) {
    scene.fill = fill;
    // Without repainting, the old place is erased with the fill colour, so the background must be
    // that colour throughout. With repainting, the patterned background has to come back.
    const Colours background = repaint ? Colours(Photo) : Colours([=](int, int) { return fill; });
    Paint(background);
    PictureItem pic;
    MakeImage(pic, 30, 20, Pattern);
    MovePictureItem item;
    item.display.source = &pic;
    PlacementProperty& p = item.display.placement;
    // The 90 columns at 7 a step need 13 steps, the last one shorter, and the 45 rows at 3 a step
    // need 15. The two directions do not finish together.
    p.startX = 10, p.startY = 15, p.endX = 100, p.endY = 60, p.stepX = 7, p.stepY = 3;
    p.repaintFromScreen = repaint;
    p.moveSpeed = 99000;
    int steps = 0;
    std::string first;
    // The scene's calibrated wait comes between steps: the screen then shows the current step.
    struct Checking : RecordingScene {
      std::function<void()> onWait;
      void CalibratedWait(DWORD, const double&) override { onWait(); }
    } checking;
    checking.fill = fill;
    // The expected position is read from the picture's current placement at each wait. Only the
    // first failing step is kept. The handler must be set before the move is played, because
    // calling an empty std::function throws.
    checking.onWait = [&] {
      const std::string d = Differences(
          Over(background, Pattern, pic.currentPlacement.currentX, pic.currentPlacement.currentY, SIZE{30, 20}));
      if (!d.empty() && first.empty()) first = "step " + std::to_string(steps) + ": " + d;
      ++steps;
    };
    PlayMovePicture(surface, item.display, checking);
    // The screen is checked once more for the final position, which no later wait may cover.
    checking.onWait();
    EXPECT_EQ(first, "") << "repaint " << repaint;
    EXPECT_GT(steps, 5);
    EXPECT_EQ(pic.screenCopy, nullptr);
  }
}

TEST_F(DisplaySequenceTest, HideRestoresTheSavedBackgroundOrErasesWithTheFill) {
  for (bool save : {true, false}) {
    scene.fill = RGB(1, 2, 3);
    Paint(Photo);
    PictureItem pic;
    MakeImage(pic, 30, 20, Pattern);
    ShowPictureItem show;
    HidePictureItem hide;
    show.display.source = hide.display.source = &pic;
    At(show.display.placement, 50, 40);
    show.display.placement.saveBackground = save;
    PlayShowPicture(surface, show.display, scene);
    // The saved background exists only between show and hide, and only when saving was asked for.
    // After a restore shown is still 1, whereas erasing with the fill sets it to 0.
    EXPECT_EQ(pic.savedBackground != nullptr, save);
    PlayHidePicture(surface, hide.display, scene);
    const Colours expect = save ? Colours(Photo) : Over(Photo, [](int, int) { return RGB(1, 2, 3); }, 50, 40, SIZE{30, 20});
    EXPECT_EQ(Differences(expect), "") << "save " << save;
    EXPECT_EQ(pic.savedBackground, nullptr);
    EXPECT_EQ(pic.shown, save ? 1 : 0);
  }
}

TEST_F(DisplaySequenceTest, ASnapshotIsThePictureTheAuthorGaveAtTheScreensSizeElseTheStandIn) {
  for (int given : {40, 1}) {
    Paint(Photo);
    PictureItem pic;
    MakeImage(pic, given, given * 3 / 4 > 0 ? given * 3 / 4 : 1, [](int, int) { return RGB(10, 200, 30); });
    pic.origin = kOriginDesktop;
    pic.fitToScreen = 1;
    ShowPictureItem item;
    item.display.source = &pic;
    PlayShowPicture(surface, item.display, scene);
    // Showing the item turns the desktop origin into own data in both cases.
    EXPECT_EQ(pic.origin, kOriginOwnData);
    if (given > 1) {
      EXPECT_EQ(Differences([](int, int) { return RGB(10, 200, 30); }), "");
    } else {
      PixelBuffer standIn;
      DrawSnapshotStandIn(kOriginDesktop, kW, kH, standIn);
      EXPECT_EQ(Differences([&](int x, int y) { return standIn.Pixel(x, y); }), "");
    }
  }
}

TEST_F(DisplaySequenceTest, AOnePixelLineLeavesOutItsEndPointAndTheNullPenDrawsNothing) {
  for (int style : {0, 5}) {
    Paint([](int, int) { return RGB(0, 0, 0); });
    LineItem line;
    At(line.placement, 0, 0);
    line.placement.startX = 10, line.placement.startY = 10, line.placement.endX = 20, line.placement.endY = 10;
    line.penStyle = style;
    line.colour.colour = RGB(255, 255, 255);
    PlayLine(surface, line);
    const bool drawn = style != 5;
    // The line from x = 10 to 20 colours columns 10 to 19 of row 10. Style 5 is the null pen, for
    // which the whole screen must stay black.
    EXPECT_EQ(Differences([&](int x, int y) {
                return drawn && y == 10 && x >= 10 && x < 20 ? RGB(255, 255, 255) : RGB(0, 0, 0);
              }), "")
        << "style " << style;
  }
}

}  // namespace
#endif
