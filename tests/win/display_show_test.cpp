// Showing pictures on a stand-in screen: plain, tiled and stretched, at stated positions, centred and
// fitted, clipped through an effect, off the screen, snapshots and the failure that skips a picture.
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "picture/rgb_image.h"
#include "picture/show_picture_win32.h"
#include "show/display_items.h"
#include "tests/common/gdi_objects_win32.h"

using namespace display_test;

namespace {

// Puts pictures on an 800 x 600 memory screen and checks the pixels against functions of their
// coordinates. Some tests play a show item, which works out the position from its stored values
// and modes; others set the picture's current placement and call ShowPicture directly. The effect
// number selects the path: 0 plain, 1 tiled, 2 stretched, 37 through an effect, negative for
// nothing drawn. The fixture gives each test its own screen and scene, with the screen filled in
// the colour the scene reports.
const COLORREF kFill = RGB(10, 20, 30);

class ShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.fill = kFill;
    screen.Fill(kFill);
  }
  // A show item over pic at a stored position with the effect; the colour follows the screen.
  void Place(ShowPictureItem& item, PictureItem& pic, int x, int y, int effect) {
    item.display.source = &pic;
    // The modes are left alone, so a test that wants centring or the right edge sets them after
    // this call.
    item.display.placement.startX = item.display.placement.endX = x;
    item.display.placement.startY = item.display.placement.endY = y;
    item.display.placement.effectId = effect;
  }
  ScopedScreenEnvironment environment;
  TestScreen screen;
  TestScene scene;
};

// The expected screen: the fill, and inside rect the picture's pixel at (x - left + ox, y - top + oy).
std::function<COLORREF(int, int)> PictureIn(RECT rect, std::function<COLORREF(int, int)> picture, int ox = 0,
                                            int oy = 0, COLORREF fill = kFill) {
  // Captured by value because the function outlives this call; references to rect and picture
  // would dangle.
  return [=](int x, int y) {
    // Right and bottom are exclusive, as in GDI. With rect {0, 20, 150, 120} and ox = 50, screen
    // pixel (0, 20) is expected to be picture pixel (50, 0).
    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
      return picture(x - rect.left + ox, y - rect.top + oy);
    return fill;
  };
}

COLORREF Red(int, int) { return RGB(255, 0, 0); }
COLORREF Green(int, int) { return RGB(0, 255, 0); }

TEST_F(ShowTest, PlainAtAStatedPositionAndCentred) {
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(300, 200, Pattern));
  ASSERT_EQ(pic.decodedWidth, 300);
  ASSERT_EQ(pic.decodedHeight, 200);
  ShowPictureItem item;
  Place(item, pic, 50, 40, 0);
  int index = 7;
  EXPECT_TRUE(item.Play(screen.Cdc(), &index, &scene));
  EXPECT_EQ(index, 7);
  EXPECT_EQ(pic.shown, 1);
  EXPECT_EQ(Differences(screen.Read(), PictureIn(RECT{50, 40, 350, 240}, Pattern)), "");
  screen.Shot("plain_at_50_40");

  // The first copy reaches outside the centred one, so it has to go. Centring gives x = (800 -
  // 300) / 2 = 250 and y = (600 - 200) / 2 = 200; the stored 50, 40 no longer count.
  screen.Fill(kFill);
  item.display.placement.startXMode = item.display.placement.startYMode = kModeCentre;
  item.Play(screen.Cdc(), &index, &scene);
  EXPECT_EQ(Differences(screen.Read(), PictureIn(RECT{250, 200, 550, 400}, Pattern)), "");
}

TEST_F(ShowTest, TiledThreeByFourCopiesCutAtTheEdges) {
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(300, 200, Pattern));
  ShowPictureItem item;
  Place(item, pic, 123, 45, 1);  // the position plays no part
  item.Play(screen.Cdc(), nullptr, &scene);
  // 800 = 300 + 300 + 200, so the last column of copies is cut, while 600 holds whole rows of 200.
  // The modulo expects the first copy at (0, 0).
  EXPECT_EQ(Differences(screen.Read(), [](int x, int y) { return Pattern(x % 300, y % 200); }), "");
  screen.Shot("tiled_300x200");
}

TEST_F(ShowTest, StretchedOverTheScreen) {
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(400, 300, Pattern));
  ShowPictureItem item;
  Place(item, pic, 0, 0, 2);
  item.Play(screen.Cdc(), nullptr, &scene);
  // Both sides double, so each picture pixel fills a 2 x 2 block and no tolerance is needed.
  EXPECT_EQ(Differences(screen.Read(), [](int x, int y) { return Pattern(x / 2, y / 2); }), "");
  screen.Shot("stretched_400x300");
}

TEST_F(ShowTest, FittedWithKeptAspectIsCentredAndTheItemKeepsTheCentring) {
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(400, 200, Red));
  pic.fitToScreen = pic.keepAspect = 1;
  ShowPictureItem item;
  Place(item, pic, 5, 5, 0);
  item.Play(screen.Cdc(), nullptr, &scene);
  // Fitting with kept aspect overrides the stored 5, 5 by writing the centre modes into the item
  // itself.
  EXPECT_EQ(item.display.placement.startXMode, kModeCentre);
  EXPECT_EQ(item.display.placement.startYMode, kModeCentre);
  // The smaller ratio wins: min(800 / 400, 600 / 200) = 2, which leaves 100 rows of fill above and
  // below. Tolerance 1 allows for the resampling.
  EXPECT_EQ(Differences(screen.Read(), PictureIn(RECT{0, 100, 800, 500}, Red), 1), "");  // 800 x 400
  screen.Shot("fitted_400x200");

  // Without keepAspect the picture fills the screen at the stored position.
  pic.keepAspect = 0;
  screen.Fill(kFill);
  // A new item is needed: the first one now holds the centre modes and would not use its stored
  // position.
  ShowPictureItem stored;
  Place(stored, pic, 0, 0, 0);
  stored.Play(screen.Cdc(), nullptr, &scene);
  EXPECT_EQ(Differences(screen.Read(), PictureIn(RECT{0, 0, 800, 600}, Red), 1), "");
}

TEST_F(ShowTest, ExplicitDisplaySizePlacedByTheShownSize) {
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(30, 20, Green));
  pic.displayWidth = 90;
  pic.displayHeight = 60;
  ShowPictureItem item;
  Place(item, pic, 100, 100, 0);
  item.display.placement.startXMode = kModeRightBottom;  // resolved with the shown size: 800 - 90
  item.Play(screen.Cdc(), nullptr, &scene);
  EXPECT_EQ(Differences(screen.Read(), PictureIn(RECT{710, 100, 800, 160}, Green), 1), "");

}

TEST_F(ShowTest, AnEffectClipsAtTheLeftEdgeAndMovesThePositionThere) {
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(200, 100, Pattern));
  pic.currentPlacement.currentX = -50;
  pic.currentPlacement.currentY = 20;
  pic.currentPlacement.effectId = 37;
  pic.currentPlacement.effectSpeed = 1100;  // no frame waits
  EXPECT_TRUE(ShowPicture(pic, screen.Hdc(), scene, nullptr));
  EXPECT_EQ(pic.currentPlacement.currentX, 0);
  EXPECT_EQ(pic.currentPlacement.currentY, 20);
  // Of 200 columns 50 lie left of the screen, so 150 remain and screen column 0 shows picture
  // column 50.
  EXPECT_EQ(Differences(screen.Read(), PictureIn(RECT{0, 20, 150, 120}, Pattern, 50, 0)), "");
}

TEST_F(ShowTest, NothingIsDrawnOffTheScreenOrForANegativeEffectYetThePictureCountsAsShown) {
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(200, 100, Pattern));
  const Pixels before = screen.Read();
  struct Case { int x, effect; } cases[] = {{kScreenW + 10, 37}, {kScreenW + 10, 3}, {100, -1}};
  for (const Case& c : cases) {
    // Reset for each case, or the flag set by the case before would satisfy the check below.
    pic.shown = 0;
    pic.currentPlacement.currentX = c.x;
    pic.currentPlacement.currentY = 0;
    pic.currentPlacement.effectId = c.effect;
    EXPECT_TRUE(ShowPicture(pic, screen.Hdc(), scene, nullptr)) << c.effect;
    EXPECT_EQ(pic.shown, 1) << c.effect;
    EXPECT_EQ(Differences(screen.Read(), [&](int x, int y) { return before(x, y); }), "") << c.effect;
  }
  // The counter is not reset between the cases, so this covers all of them.
  EXPECT_EQ(scene.waits, 0);
}

TEST_F(ShowTest, APictureThatCannotBeConvertedIsSkippedWithItsMessage) {
  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(20, 10, Red));
  pic.imageData.Allocate(40)[0] = 'B';  // no longer an image
  MessageCapture messages;
  EXPECT_FALSE(ShowPicture(pic, screen.Hdc(), scene, nullptr));
  EXPECT_EQ(pic.shown, 0);
  ShowPictureItem item;
  Place(item, pic, 0, 0, 0);
  // ShowPicture reports the failure, but the item does not pass it on: Play still returns TRUE.
  EXPECT_TRUE(item.Play(screen.Cdc(), nullptr, &scene));
  // The kit refuses the bytes first; the showing then skips the picture.
  std::vector<std::string> expected;
  // One pair of messages comes from the direct call, the other from the item.
  for (int i = 0; i < 2; ++i) {
    expected.push_back("This image format is not supported or image date is corrupted");
    expected.push_back("Image conversion failed, skipping this image");
  }
  EXPECT_EQ(MessageCapture::Texts(), expected);
  EXPECT_EQ(Differences(screen.Read(), [](int, int) { return kFill; }), "");
}

TEST_F(ShowTest, EveryPathReleasesItsDrawingObjects) {
  PictureItem pic, text, broken;
  MakeImagePicture(pic, MakeBmp(64, 48, Pattern));
  MakeTextPicture(text, "Gdi", false, 0);
  MakeImagePicture(broken, MakeBmp(8, 8, Red));
  // Eight bytes are fewer than the 14 of a BMP file header, so each showing of this picture takes
  // the failing path.
  broken.imageData.Allocate(8);
  // Must live through all rounds: the broken picture would otherwise raise real message boxes and
  // wait for a click.
  MessageCapture messages;
  auto round = [&]() {
    for (int effect : {0, 1, 2, 37, -1}) {
      pic.currentPlacement.effectId = text.currentPlacement.effectId = effect;
      pic.currentPlacement.effectSpeed = text.currentPlacement.effectSpeed = 1100;
      ShowPicture(pic, screen.Hdc(), scene, nullptr);
      ShowPicture(text, screen.Hdc(), scene, nullptr);
      ShowPicture(broken, screen.Hdc(), scene, nullptr);
    }
  };
  // A round before the count lets objects that are made once and kept come into being, so they are
  // not taken for leaks.
  round();
  const long before = CountGdiObjects(GetCurrentProcess());
  ASSERT_GT(before, 0) << "the process's GDI objects cannot be counted";
  {  // the count sees objects come and go
    HBRUSH brushes[10];
    for (HBRUSH& b : brushes) b = CreateSolidBrush(RGB(1, 2, 3));
    // Without this check a counter stuck at one value would pass the comparison at the end.
    EXPECT_EQ(CountGdiObjects(GetCurrentProcess()), before + 10);
    for (HBRUSH b : brushes) DeleteObject(b);
  }
  // 20 rounds of 5 effects and 3 pictures make 300 showings; one object lost per round would raise
  // the count by 20.
  for (int i = 0; i < 20; ++i) round();
  EXPECT_EQ(CountGdiObjects(GetCurrentProcess()), before);
}

TEST_F(ShowTest, ASnapshotIsTakenOverAtTheFirstShowingAtThePreparedSize) {
  char folder[MAX_PATH], old[MAX_PATH] = "";
  GetTempPathA(sizeof folder, folder);
  // The process id keeps the folders of test runs going on side by side apart.
  wsprintfA(folder + lstrlenA(folder), "display_snap_%lu\\", GetCurrentProcessId());
  CreateDirectoryA(folder, nullptr);
  DWORD hadTmp = GetEnvironmentVariableA("TMP", old, sizeof old);
  // GetTempPath looks at TMP first, so from here on the snapshot path falls in this test's folder.
  // The old value has to be read before this.
  SetEnvironmentVariableA("TMP", folder);
  char path[MAX_PATH + 16];
  SnapshotPath(kOriginDesktop, path, sizeof path);
  EXPECT_EQ(std::string(path), std::string(folder) + "desktop.bmp");

  std::vector<BYTE> snapshot = MakeBmp(kScreenW, kScreenH, PhotoPattern);
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, snapshot.data(), (DWORD)snapshot.size(), &written, nullptr);
  // The file was opened with share mode 0, so nothing else can open it until this handle is
  // closed; the showing below depends on that.
  CloseHandle(file);

  PictureItem pic;
  MakeImagePicture(pic, MakeBmp(300, 200, Pattern));  // the bytes stored in the show
  pic.origin = kOriginDesktop;
  pic.currentPlacement.currentX = 20;
  pic.currentPlacement.currentY = 30;
  EXPECT_TRUE(ShowPicture(pic, screen.Hdc(), scene, nullptr));
  // The snapshot has become the picture's own data, with its bytes and a file name replacing what
  // the show stored.
  EXPECT_EQ(pic.origin, kOriginOwnData);
  EXPECT_EQ(pic.imageSize(), (DWORD)snapshot.size());
  EXPECT_FALSE(pic.fileName.IsEmpty());
  // The size prepared from the stored bytes, 300 x 200, stays in force: the 800 x 600 snapshot is
  // cut to its top left part, not scaled.
  EXPECT_EQ(Differences(screen.Read(), PictureIn(RECT{20, 30, 320, 230}, PhotoPattern)), "");
  DeleteFileA(path);

  // A wallpaper snapshot that cannot be read: its message, then the one of the skipped picture.
  MessageCapture messages;
  // No wallpaper file was written to the folder, so the read fails.
  pic.origin = kOriginWallpaper;
  EXPECT_FALSE(ShowPicture(pic, screen.Hdc(), scene, nullptr));
  SnapshotPath(kOriginWallpaper, path, sizeof path);
  std::vector<std::string> expected = {std::string(path) + "\nCannot be read data.",
                                       "Image conversion failed, skipping this image"};
  EXPECT_EQ(MessageCapture::Texts(), expected);
  // A failed read changes the origin as well, and the bytes taken over earlier are gone, not kept
  // as a fallback.
  EXPECT_EQ(pic.origin, kOriginOwnData);
  EXPECT_TRUE(pic.imageData.empty());
  EXPECT_TRUE(pic.fileName.IsEmpty());

  // A length of 0 stands for TMP not being set, and null then removes the variable again.
  SetEnvironmentVariableA("TMP", hadTmp ? old : nullptr);
  // RemoveDirectory works only on an empty folder, which is why the snapshot file is deleted
  // earlier.
  RemoveDirectoryA(folder);
}

TEST_F(ShowTest, TransparentAndOpaqueText) {
  screen.Fill(RGB(0, 0, 0));
  PictureItem back;
  MakeImagePicture(back, MakeBmp(kScreenW, kScreenH, PhotoPattern));
  ShowPicture(back, screen.Hdc(), scene, nullptr);

  PictureItem text;
  MakeTextPicture(text, "Hello", false, 0);
  const SIZE size = text.image->GetSize();
  ASSERT_GT(size.cx, 20);
  ASSERT_EQ(text.decodedWidth, size.cx);
  text.currentPlacement.currentX = 100;
  text.currentPlacement.currentY = 50;
  EXPECT_TRUE(ShowPicture(text, screen.Hdc(), scene, nullptr));
  EXPECT_EQ(text.shown, 1);
  // Letters only: every other pixel keeps the photo, and nothing outside the text's rectangle moved.
  Pixels p = screen.Read();
  int letters = 0;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      if (p(x, y) == PhotoPattern(x, y)) continue;
      // ASSERT ends the test at the first stray pixel; EXPECT could print a line for each of
      // thousands.
      ASSERT_TRUE(x >= 100 && x < 100 + size.cx && y >= 50 && y < 50 + size.cy) << x << "," << y;
      EXPECT_EQ(p(x, y), RGB(255, 255, 0));
      ++letters;
    }
  // Guards the loop above, which would also pass if no text had been drawn at all.
  EXPECT_GT(letters, 50);
  // Through an effect the same letters come out, composed over the screen.
  Pixels once = p;
  // The photo goes back first; letters left from the first showing would hide any that the effect
  // missed.
  ShowPicture(back, screen.Hdc(), scene, nullptr);
  text.currentPlacement.effectId = 37;
  text.currentPlacement.effectSpeed = 1100;
  EXPECT_TRUE(ShowPicture(text, screen.Hdc(), scene, nullptr));
  EXPECT_EQ(Differences(screen.Read(), [&](int x, int y) { return once(x, y); }), "");
  screen.Shot("text_transparent");

  // Opaque: the whole rectangle changes, on the back colour, on every showing.
  PictureItem opaque;
  MakeTextPicture(opaque, "Hello", true, 0);
  opaque.currentPlacement.currentX = 300;
  opaque.currentPlacement.currentY = 300;
  // The second showing starts from a fresh photo, so the back colour found then must have been
  // drawn again.
  for (int showing = 0; showing < 2; ++showing) {
    ShowPicture(back, screen.Hdc(), scene, nullptr);
    EXPECT_TRUE(ShowPicture(opaque, screen.Hdc(), scene, nullptr));
    p = screen.Read();
    const SIZE o = {opaque.decodedWidth, opaque.decodedHeight};
    // Opposite corners carry the back colour, while the pixels just right and left of the
    // rectangle keep the photo.
    EXPECT_EQ(p(300, 300), RGB(0, 0, 160)) << showing;
    EXPECT_EQ(p(300 + o.cx - 1, 300 + o.cy - 1), RGB(0, 0, 160)) << showing;
    EXPECT_EQ(p(300 + o.cx, 300), PhotoPattern(300 + o.cx, 300)) << showing;
    EXPECT_EQ(p(299, 300), PhotoPattern(299, 300)) << showing;
  }
}

}  // namespace
