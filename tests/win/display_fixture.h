// What the picture-display tests share: an 800 x 600 memory DC standing in for the screen, a show
// context that records sleeps and calls back at each calibrated wait, pictures made from BMP bytes,
// and pixel reads of the stand-in screen.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/dc_win32.h"
#include "framework/msgbox.h"
#include "show/picture_item.h"
#include "show/play_env.h"
#include "show/scene.h"
#include "tests/common/test_bmp.h"  // MakeBmp

namespace display_test {

const int kScreenW = 800, kScreenH = 600;

struct Environment800 : PlayEnvironment {
  DWORD tick = 4242;
  int ScreenMetricX() override { return kScreenW; }
  int ScreenMetricY() override { return kScreenH; }
  int HorzRes() override { return kScreenW; }
  int VertRes() override { return kScreenH; }
  DWORD TickCount() override { return tick; }
  int SystemTimeMilliseconds() override { return 321; }
  int ProfileTimes() override { return 0; }
};

struct TestScene : SceneContext {
  COLORREF fill = RGB(0, 0, 0);
  long stopAfterTests = -1;  // -1: never
  long tests = 0;
  int waits = 0;
  std::vector<DWORD> sleeps;
  std::function<void()> onWait, onSleep;
  BOOL StopRequested() override {
    ++tests;
    return stopAfterTests >= 0 && tests > stopAfterTests;
  }
  void CalibratedWait(DWORD, const double&) override {
    ++waits;
    if (onWait) onWait();
  }
  void SleepMs(DWORD ms) override {
    sleeps.push_back(ms);
    if (onSleep) onSleep();
  }
  void SetFill(COLORREF colour) override { fill = colour; }
  COLORREF GetFillColour() override { return fill; }
  void SetLink(const CString&, int) override {}
  void ClearLink() override {}
};

// Pixels as COLORREF values, rows top to bottom.
struct Pixels {
  int w = 0, h = 0;
  std::vector<COLORREF> at;
  COLORREF operator()(int x, int y) const { return at[(size_t)y * w + x]; }
};

// The memory DC of the stand-in screen, with its 800 x 600 bitmap of the display's format.
class TestScreen {
 public:
  TestScreen() {
    HDC desktop = GetDC(nullptr);
    dc.m_hDC = CreateCompatibleDC(desktop);
    bitmap = CreateCompatibleBitmap(desktop, kScreenW, kScreenH);
    ReleaseDC(nullptr, desktop);
    old = SelectObject(dc.m_hDC, bitmap);
  }
  ~TestScreen() {
    SelectObject(dc.m_hDC, old);
    DeleteObject(bitmap);
    DeleteDC(dc.m_hDC);
    dc.m_hDC = nullptr;
  }
  HDC Hdc() const { return dc.m_hDC; }
  CDC* Cdc() { return &dc; }
  void Fill(COLORREF colour) { FillArea(RECT{0, 0, kScreenW, kScreenH}, colour); }
  void FillArea(const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc.m_hDC, &r, brush);
    DeleteObject(brush);
  }
  Pixels Read() const { return ReadDc(dc.m_hDC, kScreenW, kScreenH); }
  static Pixels ReadDc(HDC from, int w, int h);
  // Writes the screen as a BMP into $SHOWSAVER_SHOTS (when set) under the name.
  void Shot(const char* name) const;

 private:
  CDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

// A 24-bit BMP file of w x h whose pixel (x, y) is colour(x, y).

// A distinct colour for every pixel of pictures up to 4096 x 4096.
COLORREF Pattern(int x, int y);
COLORREF PhotoPattern(int x, int y);  // another one, for backgrounds

// An image picture of the BMP bytes, prepared (decoded size set).
void MakeImagePicture(PictureItem& picture, const std::vector<BYTE>& bmp);
// A text picture in a fixed font, prepared (rendered once).
void MakeTextPicture(PictureItem& picture, const char* text, bool opaque, int align);

// Rectangles of a screen where pixels differ from expect(x, y) by more than tolerance in a
// channel (resampled pictures are truncated to bytes); "" when none.
std::string Differences(const Pixels& screen, const std::function<COLORREF(int, int)>& expect, int tolerance = 0);

// Message boxes become lines of this list while a MessageCapture lives.
struct MessageCapture {
  MessageCapture();
  ~MessageCapture();
  static std::vector<std::string>& Texts();
  MessageBoxHook previous;
};

// The environment for the life of the object.
struct ScopedScreenEnvironment {
  Environment800 env;
  PlayEnvironment* previous;
  ScopedScreenEnvironment() : previous(SetPlayEnvironment(&env)) {}
  ~ScopedScreenEnvironment() { SetPlayEnvironment(previous); }
};

}  // namespace display_test
