// A desktop snapshot picture that holds only a 1 x 1 stand-in, shown at the screen's size (what
// showpack stores for a snapshot picture named without a file or a size): the saver starts, and
// what it shows is the snapshot of the screen taken at its start, not the stand-in.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "show/display_items.h"
#include "show/picture_item.h"
#include "show/control_items.h"
#include "show/writer.h"
#include "tests/e2e/probe_win32.h"
#include "tests/e2e/scr_runner_win32.h"

namespace {

const COLORREF kDesktop = RGB(200, 40, 40);

// A 1 x 1 black 24-bit BMP.
std::vector<BYTE> StandIn() {
  std::vector<BYTE> b(58, 0);
  auto put32 = [&](int at, DWORD v) { for (int i = 0; i < 4; ++i) b[at + i] = (BYTE)(v >> (8 * i)); };
  b[0] = 'B', b[1] = 'M';
  put32(2, 58), put32(10, 54), put32(14, 40), put32(18, 1), put32(22, 1);
  b[26] = 1, b[28] = 24;
  put32(34, 4);
  return b;
}

struct Seen {
  HWND cover = nullptr;
  Capture capture;
  bool taken = false;
};

void OnSaverWindow(HWND, void* context) {
  Seen& seen = *static_cast<Seen*>(context);
  ShowWindow(seen.cover, SW_HIDE);  // what the saver shows now is its own drawing
  Sleep(2500);
  seen.taken = CaptureScreen(seen.capture);
  for (int i = 0; i < 20 && FindWindowOfClass("SS4.3"); ++i) {
    SendMouseMove(100 + 15 * i, 100 + 10 * i);
    Sleep(300);
  }
}

TEST(SnapshotStandIn, TheSaverShowsTheDesktopTakenAtItsStartInsteadOfTheStandIn) {
  // The "desktop" before the saver starts: a window of one colour over the whole screen.
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = CreateSolidBrush(kDesktop);
  wc.lpszClassName = "SnapshotStandInCover";
  RegisterClassA(&wc);
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  Seen seen;
  seen.cover = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr,
                               nullptr, wc.hInstance, nullptr);
  ASSERT_NE(seen.cover, nullptr);
  UpdateWindow(seen.cover);
  for (DWORD start = GetTickCount(); GetTickCount() - start < 800;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(20);
  }

  ItemList items;
  auto* desktop = new PictureItem;
  desktop->origin = kOriginDesktop;
  desktop->fitToScreen = 1;  // as showpack stores a snapshot picture named without a file or size
  std::vector<BYTE> standIn = StandIn();
  memcpy(desktop->imageData.Allocate((DWORD)standIn.size()), standIn.data(), standIn.size());
  auto* show = new ShowPictureItem;
  auto* wait = new DelayItem;
  wait->delay.duration = 60000;
  items.Add(desktop);
  items.Add(show);
  items.Add(wait);
  desktop->AddUser(show);
  show->SetSource(desktop);
  const std::string scr = WriteScr(BuildPayload(items, 4.5f));
  ASSERT_FALSE(scr.empty());
  RunOptions options;
  options.timeoutMs = 60000;
  options.context = &seen;
  options.onWindow = &OnSaverWindow;
  RunResult r = RunScr(scr, "/s", options);
  DestroyWindow(seen.cover);
  DeleteObject(wc.hbrBackground);

  EXPECT_TRUE(r.HasLine("load: ok"));
  EXPECT_EQ(r.CountPrefix("msgbox: "), 0);
  EXPECT_FALSE(r.timedOut);
  ASSERT_TRUE(seen.taken);
  if (const char* shots = getenv("SHOWSAVER_SHOT_DIR")) SaveBmp(seen.capture, (std::string(shots) + "/snapshot-standin.bmp").c_str());
  int wrong = 0;
  for (int y = 0; y < h; y += 16)
    for (int x = 0; x < w; x += 16)
      if (seen.capture.PixelAt(x, y) != kDesktop) ++wrong;
  EXPECT_EQ(wrong, 0) << "the snapshot covers the screen, the 1 x 1 stand-in is gone";
}

}  // namespace
