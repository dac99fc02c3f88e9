// The preview window under Wine in Xvfb, inside a window of this process that stands in for the
// Display Properties' preview area (Wine draws no child window whose parent belongs to another
// process, so the pixels are checked here; the end-to-end test checks the mode itself).
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/common/picture_file_win32.h"

#include <vector>

#include "app/preview_thread_win32.h"
#include "app/preview_wnd_win32.h"
#include "framework/app_win32.h"
#include "framework/wnd_win32.h"

namespace {

const int kAreaW = 152, kAreaH = 112;
const int kPictureW = 96, kPictureH = 112;
const COLORREF kLabel = RGB(220, 255, 255);

struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> at;
  COLORREF operator()(int x, int y) const { return at[(size_t)y * width + x]; }
};

// The window's client area (or a bitmap, when given) as RGB() values, rows top to bottom. Read
// through the window's own device context, so that other windows on the screen do not matter.
Pixels Read(HWND window, int w, int h, HBITMAP bitmap = nullptr) {
  Pixels p;
  HDC screen = GetDC(nullptr);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<DWORD> bits((size_t)w * h);
  HBITMAP copy = bitmap;
  if (!bitmap) {
    copy = CreateCompatibleBitmap(screen, w, h);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, copy);
    HDC source = GetDC(window);
    BitBlt(mem, 0, 0, w, h, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  if (GetDIBits(screen, copy, 0, h, bits.data(), &info, DIB_RGB_COLORS) == h) {
    p.width = w;
    p.height = h;
    for (DWORD b : bits) p.at.push_back(RGB((b >> 16) & 255, (b >> 8) & 255, b & 255));
  }
  if (!bitmap) DeleteObject(copy);
  ReleaseDC(nullptr, screen);
  return p;
}


// The name as the description says it looks: each character alone on its line of the font's
// height, centred on a column of twice the widest character, in the label colour on black.
Pixels ExpectedStrip(const char* name) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HFONT font = CreateFontA(-11, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  const int n = lstrlenA(name), w = 2 * tm.tmMaxCharWidth, h = n * tm.tmHeight + 1;
  HBITMAP strip = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ oldBitmap = SelectObject(dc, strip);
  PatBlt(dc, 0, 0, w, h, BLACKNESS);
  SetTextColor(dc, kLabel);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_CENTER | TA_TOP);
  for (int i = 0; i < n; ++i) TextOutA(dc, tm.tmMaxCharWidth, i * tm.tmHeight, name + i, 1);
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  Pixels p = Read(nullptr, w, h, strip);
  DeleteObject(strip);
  DeleteObject(font);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return p;
}

// Where the strip is in the area's text part (right of the picture, left of the area's edge): the
// row of its top edge, with at least kMinRows of it inside the area; INT_MIN when it is not there.
const int kMinRows = 40;
const int kTextLeft = 97;
int StripTop(const Pixels& area, const Pixels& strip, int stripX) {
  for (int top = kMinRows - strip.height; top <= area.height - kMinRows; ++top) {
    bool same = true;
    for (int y = top < 0 ? -top : 0; same && y < strip.height && top + y < area.height; ++y)
      for (int x = 0; same && x < strip.width; ++x)
        if (stripX + x >= kTextLeft && stripX + x < area.width) same = area(stripX + x, top + y) == strip(x, y);
    if (same) return top;
  }
  return INT_MIN;
}

LRESULT CALLBACK AreaProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct PreviewFixture : ::testing::Test {
  void SetUp() override {
    app.appName = "Holiday";
    WNDCLASSA area = {};
    area.lpfnWndProc = AreaProc;
    area.hInstance = GetModuleHandleA(nullptr);
    area.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    area.lpszClassName = "ShellTestArea";
    RegisterClassA(&area);
    WNDCLASSA saver = {};
    saver.style = CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    saver.lpfnWndProc = AfxWndProc;
    saver.hInstance = GetModuleHandleA(nullptr);
    saver.lpszClassName = "SS4.3";
    RegisterClassA(&saver);
    parent = CreateWindowExA(0, "ShellTestArea", "", WS_POPUP | WS_VISIBLE, 100, 80, kAreaW, kAreaH,
                             nullptr, nullptr, area.hInstance, nullptr);
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override {
    if (IsWindow(parent)) DestroyWindow(parent);
  }
  PreviewWnd* Create() {
    PreviewWnd* wnd = new PreviewWnd();
    RECT r;
    GetClientRect(parent, &r);
    if (!wnd->CreateEx(0, "SS4.3", nullptr, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                       r.bottom - r.top, parent, nullptr)) {
      delete wnd;
      return nullptr;
    }
    return wnd;
  }
  CWinApp app;
  HWND parent = nullptr;
};

TEST_F(PreviewFixture, ThePictureAndTheNameRisingRightOfIt) {
  PreviewWnd* wnd = Create();
  ASSERT_NE(wnd, nullptr);
  ASSERT_NE(wnd->previewThread, nullptr);
  PreviewThread* thread = wnd->previewThread;
  EXPECT_FALSE(thread->m_bAutoDelete);
  Pixels strip = ExpectedStrip("Holiday");
  ASSERT_EQ(thread->stripWidth, strip.width);
  ASSERT_EQ(thread->stripHeight, strip.height);
  const int stripX = kTextLeft + (kAreaW - strip.width - kTextLeft) / 2;  // centred right of the picture
  EXPECT_EQ(thread->stripX, stripX);

  HDC screen = GetDC(nullptr);
  HBITMAP picture = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(144));
  Pixels expectedPicture = Read(nullptr, kPictureW, kPictureH, picture);
  DeleteObject(picture);
  ReleaseDC(nullptr, screen);

  // The strip enters from below and rises, about one pixel per 20 ms; find it twice.
  PumpMessages(400);
  int earlierTop = INT_MIN, laterTop = INT_MIN;
  Pixels shot;
  for (int attempt = 0; attempt < 100 && (earlierTop == INT_MIN || laterTop == INT_MIN); ++attempt) {
    Pixels a = Read(parent, kAreaW, kAreaH);
    int top = StripTop(a, strip, stripX);
    if (earlierTop == INT_MIN) {
      earlierTop = top;
      shot = a;
    } else if (top != INT_MIN && top < earlierTop) {
      laterTop = top;
    } else if (top == INT_MIN || top > earlierTop) {
      earlierTop = top;  // it wrapped around in between: start again
      shot = a;
    }
    PumpMessages(60);
  }
  ASSERT_NE(earlierTop, INT_MIN) << "the name, one character under the other, is not shown";
  ASSERT_NE(laterTop, INT_MIN) << "the name does not rise";
  EXPECT_LT(laterTop, earlierTop);

  // The picture where the strip cannot reach. The strip's width is twice the font's widest
  // character, so it depends on the fonts installed: a narrow one lies wholly right of the
  // picture, a wide one overlaps the picture's last columns and is cut by the area's edge.
  int wrong = 0;
  for (int y = 0; y < kPictureH; ++y)
    for (int x = 0; x < stripX && x < kPictureW; ++x) wrong += shot(x, y) != expectedPicture(x, y);
  EXPECT_EQ(wrong, 0) << "the preview bitmap at the top-left corner";
  for (int y = 0; y < kAreaH; ++y)  // nothing but the strip right of the picture: black
    for (int x = kTextLeft; x < kAreaW; ++x)
      if (x < stripX || x >= stripX + strip.width || y < earlierTop || y >= earlierTop + strip.height)
        ASSERT_EQ(shot(x, y), RGB(0, 0, 0)) << x << "," << y;

  // The parent going away destroys the window, which stops its worker before it is gone.
  HANDLE worker = nullptr;
  DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &worker, SYNCHRONIZE, FALSE, 0);
  DestroyWindow(parent);
  EXPECT_EQ(WaitForSingleObject(worker, 0), WAIT_OBJECT_0);
  CloseHandle(worker);
}

}  // namespace
