// The desktop and wallpaper snapshots under Wine in Xvfb, with the wallpaper settings in the real
// registry (saved and restored around each test) and wallpaper files written here.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/common/picture_file_win32.h"

#include <functional>
#include <string>
#include <vector>

#include "app/snapshots_win32.h"
#include "kit/kit_alloc.h"
#include "kit/kit_kind.h"
#include "kit/kit_readers.h"
#include "kit/kit_source.h"
#include "kit/kit_writers.h"

namespace {

// The classic settings live under this key, the Active Desktop ones under the next. Both hold
// values of the same three names, and the active flag given to ReadWallpaperSettings picks the
// key.
const char kDesktopKey[] = "Control Panel\\Desktop";
const char kActiveKey[] = "Software\\Microsoft\\Internet Explorer\\Desktop\\General";

// One value under HKCU: saved on construction, put back (or removed again) on destruction.
struct SavedValue {
  // When the key or the value is missing, existed stays false, and the destructor then removes
  // whatever a test has written.
  SavedValue(const char* key, const char* value) : key(key), value(value) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return;
    DWORD size = 0;
    // Asked without a buffer, the registry gives only the type and the size in bytes. The second
    // call fetches the data into a buffer of that size.
    if (RegQueryValueExA(k, value, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      old.resize(size);
      existed = RegQueryValueExA(k, value, nullptr, &type, old.data(), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(k);
  }
  // Runs even when an ASSERT has ended the test early, so the user's settings come back. Type and
  // bytes are written as they were read, which keeps a value that is not plain REG_SZ intact. A
  // key that did not exist before stays behind, without the value.
  ~SavedValue() {
    HKEY k;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS) return;
    if (existed)
      RegSetValueExA(k, value, 0, type, old.data(), (DWORD)old.size());
    else
      RegDeleteValueA(k, value);
    RegCloseKey(k);
  }
  // The ASSERT here leaves only this function: after a failure the caller carries on. The length
  // written includes the terminating zero, as REG_SZ requires.
  void Set(const char* text) const {  // nullptr removes the value
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), ERROR_SUCCESS);
    if (text)
      RegSetValueExA(k, value, 0, REG_SZ, (const BYTE*)text, (DWORD)lstrlenA(text) + 1);
    else
      RegDeleteValueA(k, value);
    RegCloseKey(k);
  }
  // Only the pointers are kept, so both strings must outlive the object, whose destructor still
  // uses them. The callers pass literals and constants.
  const char* key;
  const char* value;
  bool existed = false;
  DWORD type = 0;
  std::vector<BYTE> old;
};


// Gives the expected colour of a pixel, counted from the top-left corner. The same functions fill
// the test images and check the results.
typedef std::function<COLORREF(int x, int y)> Pattern;

// Packs three bytes per pixel in the order red, green, blue, without padding between rows. In an
// image 100 wide, pixel (2,1) starts at byte (1 * 100 + 2) * 3 = 306.
std::vector<uint8_t> Rgb(int w, int h, const Pattern& p) {
  std::vector<uint8_t> rgb((size_t)w * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = p(x, y);
      uint8_t* q = &rgb[((size_t)y * w + x) * 3];
      q[0] = GetRValue(c), q[1] = GetGValue(c), q[2] = GetBValue(c);
    }
  return rgb;
}

// Neighbouring pixels differ, so a picture that is off by one pixel is noticed. The pattern does
// not repeat every 300 pixels either: red at x = 300 would be 2100 & 255 = 52, while a tile
// starting there gives 0.
COLORREF Stripes(int x, int y) { return RGB((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255); }
// The two comparisons form the index: (60,10) gives 1, green, and (10,60) gives 2, blue.
COLORREF Quadrants(int x, int y) {
  static const COLORREF q[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  return q[(x >= 50) + 2 * (y >= 50)];
}

// "" when every pixel of the picture is the expected one (within tolerance per channel), else the
// first miss.
std::string Differences(const PictureFile& p, const Pattern& expected, int tolerance = 0) {
  // The loops follow the picture's own size, so an empty or too small picture yields no miss.
  // Callers must check width and height first.
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      COLORREF a = p.At(x, y), b = expected(x, y);
      if (abs(GetRValue(a) - GetRValue(b)) > tolerance || abs(GetGValue(a) - GetGValue(b)) > tolerance ||
          abs(GetBValue(a) - GetBValue(b)) > tolerance) {
        char text[96];
        // A COLORREF keeps red in its lowest byte, so the hex text reads blue, green, red: pure
        // red appears as 0000ff.
        wsprintfA(text, "(%d,%d) is %06lx, expected %06lx", x, y, a, b);
        return text;
      }
    }
  return "";
}

// The three SavedValue members read the registry when the fixture is constructed, before SetUp,
// and write it back when it is destroyed, after TearDown. Tests may therefore change the classic
// settings freely, but only through these members.
class Snapshots : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    wsprintfA(temp + lstrlenA(temp), "ss-snap-%lu", GetCurrentProcessId());
    CreateDirectoryA(temp, nullptr);
    folder = temp;
    out = folder + "\\wallpaper.bmp";
    HDC screen = GetDC(nullptr);
    W = GetDeviceCaps(screen, HORZRES), H = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    background = GetSysColor(COLOR_BACKGROUND);
  }
  // A directory can be removed only when it is empty, so the files go first. Deleting one that was
  // never written merely fails.
  void TearDown() override {
    for (const std::string& f : files) DeleteFileA(f.c_str());
    DeleteFileA(out.c_str());
    RemoveDirectoryA(folder.c_str());
  }
  // Registers a path for deletion but creates nothing. The missing-file case builds its path by
  // hand instead.
  std::string File(const char* name) {
    files.push_back(folder + "\\" + name);
    return files.back();
  }
  // Classic settings: a null text removes the value.
  void Classic(const std::string& wallpaper, const char* style, const char* tile) {
    // An empty wallpaper is written as an empty value, not removed; only style and tile can be
    // null.
    wallpaperValue.Set(wallpaper.c_str());
    styleValue.Set(style);
    tileValue.Set(tile);
  }
  COLORREF Plain(int, int) const { return background; }

  SavedValue wallpaperValue{kDesktopKey, "Wallpaper"}, styleValue{kDesktopKey, "WallpaperStyle"},
      tileValue{kDesktopKey, "TileWallpaper"};
  std::string folder, out;
  std::vector<std::string> files;
  int W = 0, H = 0;
  COLORREF background = 0;
};

TEST_F(Snapshots, TheDesktopIsTheWholeScreenAsItWas) {
  const std::string path = File("desktop.bmp");
  // A window of a known pattern on top of everything, then the capture.
  HWND top = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, 30, 40, 200, 100,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  PumpMessages(300);  // shown and painted by its class first
  HDC dc = GetDC(top);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) SetPixel(dc, x, y, Stripes(x, y));
  ReleaseDC(top, dc);
  PumpMessages(300);
  EXPECT_TRUE(CaptureDesktop(path.c_str()));
  DestroyWindow(top);
  PictureFile p(path);
  EXPECT_EQ(p.kind, ImageKindBmp);
  ASSERT_EQ(p.width, W);
  ASSERT_EQ(p.height, H);
  // The window stood at (30,40), so its pixel (0,0) is looked up there in the screen picture.
  // Misses are counted to get one failure instead of up to 20000.
  int wrong = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) wrong += p.At(30 + x, 40 + y) != Stripes(x, y);
  EXPECT_EQ(wrong, 0);
}

TEST_F(Snapshots, WallpaperLayoutsAndTheCasesThatGiveThePlainColour) {
  const std::string stripes = File("stripes.bmp"), tile = File("tile.bmp"), quads = File("quads.bmp"),
                    large = File("large.bmp"), misnamed = File("bmp-inside.jpg"), gif = File("really-a-bmp.gif"),
                    png = File("picture.png"), jpeg = File("solid.jpg"), html = File("page.htm");
  ASSERT_TRUE(WriteBmpFile(stripes.c_str(), Rgb(100, 100, Stripes).data(), 100, 100));
  ASSERT_TRUE(WriteBmpFile(tile.c_str(), Rgb(300, 300, Stripes).data(), 300, 300));
  ASSERT_TRUE(WriteBmpFile(quads.c_str(), Rgb(100, 100, Quadrants).data(), 100, 100));
  ASSERT_TRUE(WriteBmpFile(large.c_str(), Rgb(W + 76, H + 32, Stripes).data(), W + 76, H + 32));
  ASSERT_TRUE(WriteBmpFile(misnamed.c_str(), Rgb(100, 100, Stripes).data(), 100, 100));
  ASSERT_TRUE(WriteBmpFile(gif.c_str(), Rgb(100, 100, Stripes).data(), 100, 100));
  ASSERT_TRUE(WriteJpegFile(jpeg.c_str(), Rgb(64, 64, [](int, int) { return RGB(200, 40, 90); }).data(), 64, 64));
  const char pngBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0\x90\x91\x68\x36"
                          "\0\0\0\0IEND\xae\x42\x60\x82\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0";
  for (const auto& f : {std::make_pair(png, sizeof pngBytes), std::make_pair(html, (size_t)64)}) {
    HANDLE h = CreateFileA(f.first.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done;
    WriteFile(h, pngBytes, (DWORD)f.second, &done, nullptr);
    CloseHandle(h);
  }

  // Local copies, so that the [=] lambdas below hold the numbers themselves and not a pointer to
  // the fixture.
  const int W = this->W, H = this->H;
  const COLORREF bg = background;
  // On a screen 800 wide, an image of 100 starts at column 350 and ends at 449; outside it the
  // background colour is expected. The returned function owns copies of all it needs.
  auto centred = [=](int iw, int ih, Pattern p) -> Pattern {
    const int left = (W - iw) / 2, top = (H - ih) / 2;
    return [=](int x, int y) {
      return x >= left && x < left + iw && y >= top && y < top + ih ? p(x - left, y - top) : bg;
    };
  };
  const Pattern plain = [=](int, int) { return bg; };
  // Tiling starts at the screen's top-left corner: column 305 shows the tile's column 5.
  const Pattern tiled = [](int x, int y) { return Stripes(x % 300, y % 300); };
  struct Case {
    const char* what;
    std::string wallpaper;
    const char* style;
    const char* tile;
    // The kind of the file CaptureWallpaper writes, not of the wallpaper: the plain colour is
    // expected as a JPEG, a drawn wallpaper as a BMP, even when its source was a JPEG. Cases with
    // JPEG compression on either side get a small tolerance.
    ImageKind kind;
    Pattern expected;
    int tolerance;
  } cases[] = {
      {"no wallpaper", "", "0", "0", ImageKindJpeg, plain, 2},
      {"centred", stripes, "0", "0", ImageKindBmp, centred(100, 100, Stripes), 0},
      {"centred without TileWallpaper", stripes, "0", nullptr, ImageKindBmp, centred(100, 100, Stripes), 0},
      {"tiled", tile, "0", "1", ImageKindBmp, tiled, 0},
      {"tiling wins over stretching", tile, "2", "1", ImageKindBmp, tiled, 0},
      {"larger than the screen: cut evenly", large, "0", "0", ImageKindBmp,
       [](int x, int y) { return Stripes(x + 38, y + 16); }, 0},
      {"the kind comes from the content", misnamed, "0", "0", ImageKindBmp, centred(100, 100, Stripes), 0},
      {"a JPEG wallpaper", jpeg, "0", "0", ImageKindBmp, centred(64, 64, [](int, int) { return RGB(200, 40, 90); }), 3},
      {"no WallpaperStyle", stripes, nullptr, "0", ImageKindJpeg, plain, 2},
      {"a .gif name", gif, "0", "0", ImageKindJpeg, plain, 2},
      {"an .htm name", html, "0", "0", ImageKindJpeg, plain, 2},
      {"a PNG is not read", png, "0", "0", ImageKindJpeg, plain, 2},
      {"a file that is not there", folder + "\\missing.bmp", "0", "0", ImageKindJpeg, plain, 2},
  };
  ASSERT_FALSE(IsActiveDesktopOn()) << "these cases take the classic key";
  for (const Case& c : cases) {
    Classic(c.wallpaper, c.style, c.tile);
    // Without this, a capture that wrote nothing could pass with the picture of the case before.
    DeleteFileA(out.c_str());
    EXPECT_TRUE(CaptureWallpaper(out.c_str())) << c.what;
    PictureFile p(out);
    EXPECT_EQ(p.kind, c.kind) << c.what;
    ASSERT_EQ(p.width, W) << c.what;
    ASSERT_EQ(p.height, H) << c.what;
    EXPECT_EQ(Differences(p, c.expected, c.tolerance), "") << c.what;
  }

  // Stretched: each quadrant of the image covers a quarter of the screen (checked away from the
  // lines where the scaling's rounding decides).
  Classic(quads, "2", "0");
  EXPECT_TRUE(CaptureWallpaper(out.c_str()));
  PictureFile p(out);
  ASSERT_EQ(p.width, W);
  // On a screen 800 wide, the left half is sampled within columns 4 to 395 and the right half
  // within 404 to 795, every seventh pixel. There the colour must match exactly.
  for (int qy = 0; qy < 2; ++qy)
    for (int qx = 0; qx < 2; ++qx)
      for (int y = qy * H / 2 + 4; y < (qy + 1) * H / 2 - 4; y += 7)
        for (int x = qx * W / 2 + 4; x < (qx + 1) * W / 2 - 4; x += 7)
          ASSERT_EQ(p.At(x, y), Quadrants(qx * 50, qy * 50)) << x << "," << y;
}

TEST_F(Snapshots, SettingsOfTheClassicAndTheActiveDesktopKey) {
  // The Active Desktop values are saved here because the fixture covers only the classic ones;
  // they are restored when the test ends.
  SavedValue a{kActiveKey, "Wallpaper"}, s{kActiveKey, "WallpaperStyle"}, t{kActiveKey, "TileWallpaper"};
  char windir[MAX_PATH];
  // Expanded by Windows itself, so the expected path fits wherever Windows is installed.
  ExpandEnvironmentStringsA("%WINDIR%\\paper.bmp", windir, MAX_PATH);
  struct Case {
    bool active;
    const char *wallpaper, *style, *tile;
    // The expected results. A missing style gives an empty path and the centred layout, even with
    // tiling set. A missing tile value keeps the path and the style's layout, but under the active
    // key the path then stays unexpanded.
    const char* path;
    int layout;
  } cases[] = {
      {false, "C:\\p.bmp", "0", "0", "C:\\p.bmp", kLayoutCentred},
      {false, "C:\\p.bmp", "2", "0", "C:\\p.bmp", kLayoutStretched},
      {false, "C:\\p.bmp", "2", "1", "C:\\p.bmp", kLayoutTiled},
      {false, "C:\\p.bmp", "2", nullptr, "C:\\p.bmp", kLayoutStretched},
      {false, "C:\\p.bmp", nullptr, "1", "", kLayoutCentred},
      {false, "%WINDIR%\\paper.bmp", "0", "0", "%WINDIR%\\paper.bmp", kLayoutCentred},  // never expanded here
      {true, "%WINDIR%\\paper.bmp", "0", "1", windir, kLayoutTiled},
      {true, "%WINDIR%\\paper.bmp", "2", nullptr, "%WINDIR%\\paper.bmp", kLayoutStretched},
      {true, "", "0", "0", "", kLayoutCentred},
  };
  // Each row writes only its own key, and the other keeps its earlier values. The first active row
  // expects tiling while the classic key still says centred, so reading the wrong key would show.
  for (const Case& c : cases) {
    (c.active ? a : wallpaperValue).Set(c.wallpaper);
    (c.active ? s : styleValue).Set(c.style);
    (c.active ? t : tileValue).Set(c.tile);
    int layout = -1;
    CString path = ReadWallpaperSettings(c.active, &layout);
    EXPECT_STREQ(path.c_str(), c.path) << c.wallpaper << " " << (c.style ? c.style : "-") << " " << (c.tile ? c.tile : "-");
    EXPECT_EQ(layout, c.layout) << c.wallpaper << " " << (c.style ? c.style : "-") << " " << (c.tile ? c.tile : "-");
  }
  // The extension is what follows the last dot, with its case kept, so a dot in a folder name
  // before it does not count. Without a dot the whole path comes back, not an empty string.
  EXPECT_STREQ(FileExtension("C:\\a.b\\pic.JPeg").c_str(), "JPeg");
  EXPECT_STREQ(FileExtension("C:\\noext").c_str(), "C:\\noext");
}

}  // namespace
