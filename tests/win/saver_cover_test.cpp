// The saver window with more than one monitor: the real saver mode runs in this process on a
// monitor list of the test's making (the play environment), the show fills the primary red, and
// every other monitor gets a black top-most cover with the blank cursor whose input follows the
// saver's exit rules.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "app/cover_wnd_win32.h"
#include "app/password_hash.h"
#include "app/saver_wnd_win32.h"
#include "app/screensaver_app_win32.h"
#include "resources/resource_ids.h"
#include "show/control_items.h"
#include "show/play_env.h"
#include "show/registry.h"

namespace {

// Runs the saver mode on the test's own thread and judges it from outside, by listing the thread's
// visible cover windows, reading screen pixels and sending synthetic input. SetUp installs the
// monitor list and adds one red fill to the show; a test then writes any settings, calls Start,
// and drives everything after that through Pump. The saver's windows live on this thread, so
// queued input has no effect on them until Pump dispatches it. Once WM_QUIT has been seen, quit
// stays set for the rest of that test.
const COLORREF kShowColour = RGB(255, 0, 0);

// The platform's machine, with the monitors replaced by the test's list.
struct MonitorList : PlayEnvironment {
  std::vector<MonitorArea> monitors;
  // Bound to the platform's environment rather than the installed one, so forwarding cannot come
  // back to this object once SetPlayEnvironment has put it in place.
  PlayEnvironment& real = PlatformPlayEnvironment();
  int ScreenMetricX() override { return real.ScreenMetricX(); }
  int ScreenMetricY() override { return real.ScreenMetricY(); }
  int HorzRes() override { return real.HorzRes(); }
  int VertRes() override { return real.VertRes(); }
  DWORD TickCount() override { return real.TickCount(); }
  int SystemTimeMilliseconds() override { return real.SystemTimeMilliseconds(); }
  int ProfileTimes() override { return 0; }
  std::vector<MonitorArea> Monitors() override { return monitors; }
};

struct CoverFound {
  HWND window;
  RECT rect;
};

// The list parameter carries a pointer to the caller's vector. Hidden windows are passed over, so
// a cover counts only while it is shown.
BOOL CALLBACK CollectCover(HWND window, LPARAM list) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpA(name, kCoverClassName) == 0 && IsWindowVisible(window)) {
    RECT r;
    GetWindowRect(window, &r);
    ((std::vector<CoverFound>*)list)->push_back({window, r});
  }
  return TRUE;
}

// Sees only windows created on the calling thread. Their order is whatever the enumeration yields,
// so callers with several covers match them by rectangle, not by index.
std::vector<CoverFound> Covers() {
  std::vector<CoverFound> list;
  EnumThreadWindows(GetCurrentThreadId(), CollectCover, (LPARAM)&list);
  return list;
}

// Absolute input runs from 0 to 65535 across the primary screen, so the last pixel, w - 1, maps to
// 65535. On a screen 1024 wide, x = 256 becomes 256 * 65535 / 1023, rounded to 16400. Monitors
// outside the primary screen cannot be reached this way.
void MouseTo(int x, int y) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  in.mi.dx = MulDiv(x, 65535, w - 1);
  in.mi.dy = MulDiv(y, 65535, h - 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}

// Without a move flag both events land wherever the pointer already is, so call MouseTo first.
void ClickHere() {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
}

void PressKey(WORD key) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = key;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

class CoverFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app.appName = "Cover test";
    app.SetRegistryKey(IDS_REGISTRY_KEY);
    // Must follow SetRegistryKey, because the path is built from app.registryKey. Clearing here
    // makes each test start from default settings.
    DeleteProfile();
    app.windowClass.style = CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    app.windowClass.lpfnWndProc = AfxWndProc;
    app.windowClass.hInstance = app.m_hInstance;
    app.windowClass.lpszClassName = "SS4.3";
    FillScreenItem* fill = new FillScreenItem;
    fill->colour.colour = kShowColour;
    fill->index = 0;
    ASSERT_TRUE(fill->Prepare());
    GetItemRegistry()->GetItemList().Add(fill);
    screenW = GetSystemMetrics(SM_CXSCREEN);
    screenH = GetSystemMetrics(SM_CYSCREEN);
    // a second monitor inside the real screen (where input can reach it) and a third left of it
    monitors.monitors = {{0, 0, screenW, screenH, true},
                         {screenW - 300, screenH - 200, screenW, screenH, false},
                         {-800, 0, 0, 600, false}};
    // The previous environment is kept so that TearDown can put it back before the fixture, and
    // the list inside it, is destroyed.
    previous = SetPlayEnvironment(&monitors);
    MouseTo(screenW / 4, screenH / 4);
  }
  // The order matters: the window goes first and its remaining messages are handled while the
  // test's monitor list is still installed. The class is unregistered last, since Windows refuses
  // that while a window of the class exists, and the next test sets the same class name up again.
  void TearDown() override {
    if (saver && IsWindow(saver)) DestroyWindow(saver);
    Pump(200);
    SetPlayEnvironment(previous);
    UnregisterClassA("SS4.3", app.m_hInstance);
    DeleteProfile();
  }
  // The test's profile, also what a run that was cut off left behind.
  void DeleteProfile() {
    HKEY key;
    CString path = CString("Software\\") + app.registryKey + "\\" + app.profileName;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      // RegDeleteKeyA does not remove a key that still has subkeys, so both children go before the
      // profile key itself.
      RegDeleteKeyA(key, "Settings");
      RegDeleteKeyA(key, "Password");
      RegCloseKey(key);
      RegDeleteKeyA(HKEY_CURRENT_USER, path);
    }
  }

  // Write settings before calling this. A failed ASSERT leaves only Start, not the calling test,
  // and saver then stays null.
  void Start() {
    ASSERT_TRUE(StartSaverMode());
    saver = app.m_pMainWnd->m_hWnd;
    Pump(1500);  // shown, calibrated, and the show has filled the screen
  }
  // Handles messages for ms milliseconds; true when the saver ended the loop (WM_QUIT).
  bool Pump(DWORD ms) {
    // The unsigned difference in the loop condition survives a wrap of the tick count: from
    // 0xFFFFFFF0 to 0x10 gives 32 ms. The body runs before the test, so the queue is drained at
    // least once.
    DWORD start = GetTickCount();
    do {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageA has already removed WM_QUIT, so the flag is the only record of it. The rest
        // of the queue is still drained before Pump returns.
        if (msg.message == WM_QUIT) {
          quit = true;
          continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      if (quit) return true;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
    return quit;
  }
  // Reads the screen rather than a window, so the colour tells which window is on top at that
  // point.
  static COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
  }
  void SetSetting(const char* entry, DWORD value) { app.WriteProfileInt("Settings", entry, (int)value); }

  ScreenSaverApp app;
  MonitorList monitors;
  PlayEnvironment* previous = nullptr;
  HWND saver = nullptr;
  bool quit = false;
  int screenW = 0, screenH = 0;
};

}  // namespace

TEST(CoverMonitors, ThePlatformListsThePrimaryScreen) {
  std::vector<MonitorArea> list = PlatformPlayEnvironment().Monitors();
  ASSERT_GE(list.size(), 1u);
  int primaries = 0;
  for (const MonitorArea& m : list) {
    if (!m.primary) continue;
    ++primaries;
    EXPECT_EQ(m.left, 0);
    EXPECT_EQ(m.top, 0);
    EXPECT_EQ(m.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(m.bottom, GetSystemMetrics(SM_CYSCREEN));
  }
  EXPECT_EQ(primaries, 1);
}

TEST_F(CoverFixture, EveryOtherMonitorIsBlackTopMostWithTheBlankCursor) {
  Start();
  std::vector<CoverFound> covers = Covers();
  ASSERT_EQ(covers.size(), 2u);
  // LoadCursorA returns the same shared handle for the same resource, which is what makes
  // comparing handles meaningful here and below.
  HCURSOR blank = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_BLANK_CURSOR));
  ASSERT_NE(blank, nullptr);
  for (size_t i = 0; i < covers.size(); ++i) {
    // Entry 0 is the primary, which gets no cover, so cover checks start at entry 1.
    const MonitorArea& m = monitors.monitors[i + 1];
    bool found = false;
    for (const CoverFound& c : covers)
      if (c.rect.left == m.left && c.rect.top == m.top && c.rect.right == m.right && c.rect.bottom == m.bottom) {
        found = true;
        EXPECT_TRUE(GetWindowLongA(c.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ((HCURSOR)GetClassLongPtrA(c.window, GCLP_HCURSOR), blank);
      }
    EXPECT_TRUE(found) << "no cover at " << m.left << "," << m.top;
  }
  // the show stays on the primary; the cover lies above the saver window where they overlap
  EXPECT_EQ(ScreenPixel(screenW / 4, screenH / 4), kShowColour);
  // The second monitor starts at (screenW - 300, screenH - 200), so this point is its centre. The
  // next one, at -301 and -201, is the pixel diagonally just outside its corner and must still
  // show red.
  EXPECT_EQ(ScreenPixel(screenW - 150, screenH - 100), RGB(0, 0, 0));
  EXPECT_EQ(ScreenPixel(screenW - 301, screenH - 201), kShowColour);
  MouseTo(screenW - 150, screenH - 100);
  Pump(100);
  CURSORINFO info = {sizeof info};
  ASSERT_TRUE(GetCursorInfo(&info));
  EXPECT_EQ(info.hCursor, blank);
}

TEST_F(CoverFixture, AMoveOnACoverEndsTheSaverUnderStandardSettings) {
  Start();
  ASSERT_EQ(Covers().size(), 2u);
  MouseTo(screenW - 150, screenH - 100);
  Pump(100);
  MouseTo(screenW - 140, screenH - 90);
  EXPECT_TRUE(Pump(3000)) << "the saver did not end";
  EXPECT_FALSE(IsWindow(saver));
  EXPECT_TRUE(Covers().empty()) << "the covers go with the saver window";
}

TEST_F(CoverFixture, UnderEscapeOnlyMovesAndClicksOnACoverDoNothing) {
  SetSetting("Standard", 0);
  SetSetting("Escape", 1);
  Start();
  ASSERT_EQ(Covers().size(), 2u);
  MouseTo(screenW - 150, screenH - 100);
  Pump(100);
  MouseTo(screenW - 120, screenH - 80);
  Pump(100);
  ClickHere();
  EXPECT_FALSE(Pump(1000)) << "a move or click on a cover ended the saver";
  EXPECT_TRUE(IsWindow(saver));
  EXPECT_EQ(Covers().size(), 2u);
  PressKey(VK_ESCAPE);  // the click left the keyboard with the saver window
  EXPECT_TRUE(Pump(3000)) << "Escape did not end the saver";
  EXPECT_TRUE(Covers().empty());
}

TEST_F(CoverFixture, ADisplayChangeRemakesTheCoversFromTheNewList) {
  Start();
  ASSERT_EQ(Covers().size(), 2u);
  monitors.monitors = {{0, 0, screenW, screenH, true}, {screenW, 0, screenW + 640, 480, false}};
  // SendMessageA to a window of the same thread calls its procedure directly, so the message is
  // handled before this returns. The size passed is unchanged; only the monitor list differs.
  SendMessageA(saver, WM_DISPLAYCHANGE, 32, MAKELPARAM(screenW, screenH));
  Pump(200);
  std::vector<CoverFound> covers = Covers();
  ASSERT_EQ(covers.size(), 1u);
  EXPECT_EQ(covers[0].rect.left, screenW);
  EXPECT_EQ(covers[0].rect.right, screenW + 640);
  monitors.monitors = {{0, 0, screenW, screenH, true}};
  SendMessageA(saver, WM_DISPLAYCHANGE, 32, MAKELPARAM(screenW, screenH));
  Pump(200);
  EXPECT_TRUE(Covers().empty());
  EXPECT_TRUE(IsWindow(saver));
}

namespace {
// A timer that runs inside the password dialog's own message loop: it notes the covers' cursor
// while a dialog is up, and cancels each dialog.
struct PasswordWatch {
  HWND cover = nullptr;
  HCURSOR cursorDuringDialog = nullptr;
  int dialogs = 0;
  // Remembers the dialog already handled, so that later 50 ms ticks do not count it again while it
  // is closing.
  HWND last = nullptr;
};
// A timer callback receives no pointer of the caller's, so the test passes its record through this
// global.
PasswordWatch* g_watch = nullptr;
void CALLBACK WatchTick(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = FindWindowA("#32770", "Password");
  if (!g_watch || !dialog || dialog == g_watch->last || !IsWindowVisible(dialog)) return;
  g_watch->last = dialog;
  ++g_watch->dialogs;
  g_watch->cursorDuringDialog = (HCURSOR)GetClassLongPtrA(g_watch->cover, GCLP_HCURSOR);
  // Posted, not sent, so the callback returns first and the dialog then closes from its own
  // message loop.
  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}
}  // namespace

TEST_F(CoverFixture, AMoveOnACoverAsksForThePasswordAndCancelKeepsTheSaver) {
  CString stored;
  ASSERT_TRUE(HashPassword("secret", stored));
  app.WriteProfileString("Password", "Encrypt", stored);
  HKEY desktop;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &desktop, nullptr),
            ERROR_SUCCESS);
  char old[16] = "";
  DWORD oldSize = sizeof old - 1;
  bool hadOld = RegQueryValueExA(desktop, "ScreenSaveUsePassword", nullptr, nullptr, (BYTE*)old, &oldSize) == ERROR_SUCCESS;
  RegSetValueExA(desktop, "ScreenSaveUsePassword", 0, REG_SZ, (const BYTE*)"1", 2);

  Start();
  std::vector<CoverFound> covers = Covers();
  ASSERT_EQ(covers.size(), 2u);
  PasswordWatch watch;
  watch.cover = covers[0].window;
  g_watch = &watch;
  // While a dialog runs its own loop, Pump is held inside DispatchMessageA and cannot cancel it. A
  // thread timer with a callback is served by whichever loop is dispatching, so it still fires.
  // With no window given, the returned id is the one KillTimer needs.
  UINT_PTR timer = SetTimer(nullptr, 0, 50, WatchTick);
  MouseTo(screenW - 150, screenH - 100);  // onto the cover: the dialog, cancelled
  Pump(1500);
  MouseTo(screenW - 140, screenH - 90);   // a further move asks again
  Pump(1500);
  KillTimer(nullptr, timer);
  g_watch = nullptr;

  // The user's own desktop setting is put back before the expectations below, and a value that did
  // not exist is deleted instead.
  if (hadOld) RegSetValueExA(desktop, "ScreenSaveUsePassword", 0, REG_SZ, (const BYTE*)old, oldSize);
  else RegDeleteValueA(desktop, "ScreenSaveUsePassword");
  RegCloseKey(desktop);

  EXPECT_EQ(watch.dialogs, 2) << "each move on a cover after a Cancel asks for the password";
  EXPECT_EQ(watch.cursorDuringDialog, LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_VISIBLE_CURSOR)))
      << "the pointer is hidden on the covers while the password is asked";
  EXPECT_FALSE(quit) << "Cancel ended the saver";
  EXPECT_TRUE(IsWindow(saver));
  EXPECT_EQ((HCURSOR)GetClassLongPtrA(covers[0].window, GCLP_HCURSOR),
            LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_BLANK_CURSOR)));
}
