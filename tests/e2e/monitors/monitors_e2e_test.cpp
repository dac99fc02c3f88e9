// The saver on real monitors: the whole runtime under Wine on a TigerVNC display whose RandR
// outputs Wine lists as monitors (run by xvnc-session.sh, which make test starts). Two and three
// monitors of different sizes, left of and above the primary, the primary never the first output;
// what a person sees (the screen's pixels, the X pointer's image) and does (X pointer moves and
// clicks, keys), and display changes while the show plays.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/password_hash.h"
#include "show/control_items.h"
#include "show/display_items.h"
#include "show/picture_item.h"
#include "show/writer.h"
#include "tests/common/test_bmp.h"
#include "tests/e2e/monitors/xvnc_display_win32.h"
#include "tests/e2e/probe_win32.h"
#include "tests/e2e/saver_e2e_support.h"
#include "tests/e2e/scr_runner_win32.h"

using namespace saver_e2e;
using xvnc::Layout;

namespace {

const COLORREF kQuadrant[4] = {RGB(200, 30, 30), RGB(30, 200, 30), RGB(30, 30, 200), RGB(200, 200, 30)};
const COLORREF kBlack = RGB(0, 0, 0), kRoot = RGB(255, 255, 255);
const int kShowW = 1024, kShowH = 768;  // the picture, and the primary monitor's size where it fills it

// A show of a four-coloured picture the size of the primary monitor, held for two minutes.
std::string QuadrantShow() {
  ItemList items;
  auto* fill = new FillScreenItem;
  fill->colour.colour = RGB(60, 0, 60);
  items.Add(fill);
  auto* picture = new PictureItem;
  std::vector<BYTE> bmp =
      MakeBmp(kShowW, kShowH, [](int x, int y) { return kQuadrant[(x >= kShowW / 2) + 2 * (y >= kShowH / 2)]; });
  memcpy(picture->imageData.Allocate((DWORD)bmp.size()), bmp.data(), bmp.size());
  picture->fileName = "quadrants.bmp";
  items.Add(picture);
  auto* show = new ShowPictureItem;
  show->display.placement.startX = show->display.placement.endX = 0;
  show->display.placement.startY = show->display.placement.endY = 0;
  items.Add(show);
  picture->AddUser(show);
  show->SetSource(picture);
  auto* delay = new DelayItem;
  delay->delay.duration = 120000;
  items.Add(delay);
  return WriteScr(BuildPayload(items, 4.5f));
}

// The whole virtual screen now, with its origin.
struct Desktop {
  Capture capture;
  int left = 0, top = 0;
  bool Take() {
    left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    RECT all = {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    return CaptureRect(all, capture);
  }
  COLORREF At(int x, int y) const { return capture.PixelAt(x - left, y - top); }
};

std::string Hex(COLORREF c) {
  char text[16];
  sprintf(text, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

// What a monitor should show: the show's picture fitted into it with the aspect kept (black bars
// beside it), or black. Returns the mismatches found at the quadrants' centres and in the bars.
std::vector<std::string> CheckMonitor(const Desktop& d, const RECT& m, bool showsTheShow) {
  std::vector<std::string> wrong;
  auto expect = [&](int x, int y, COLORREF want, const char* what) {
    COLORREF got = d.At(x, y);
    if (got != want)
      wrong.push_back(std::string(what) + " at " + std::to_string(x) + "," + std::to_string(y) + " is " + Hex(got) +
                      ", not " + Hex(want));
  };
  const int w = m.right - m.left, h = m.bottom - m.top;
  if (!showsTheShow) {
    for (int i = 1; i < 4; ++i)
      for (int j = 1; j < 4; ++j) expect(m.left + w * i / 4, m.top + h * j / 4, kBlack, "a covered monitor");
    return wrong;
  }
  // the fit: the larger ratio decides
  int fw = w, fh = kShowH * w / kShowW;
  if (fh > h) fh = h, fw = kShowW * h / kShowH;
  const int fx = m.left + (w - fw) / 2, fy = m.top + (h - fh) / 2;
  for (int q = 0; q < 4; ++q)
    expect(fx + fw * (1 + 2 * (q % 2)) / 4, fy + fh * (1 + 2 * (q / 2)) / 4, kQuadrant[q], "a quadrant of the show");
  if (fx - m.left >= 4) expect(m.left + (fx - m.left) / 2, m.top + h / 2, kBlack, "the bar left of the show");
  if (fy - m.top >= 4) expect(m.left + w / 2, m.top + (fy - m.top) / 2, kBlack, "the bar above the show");
  return wrong;
}

// Waits until every monitor shows what it should (the primary the show, the others the show or
// black); the mismatches of the last look otherwise.
std::vector<std::string> WaitForMonitors(const Layout& layout, bool everyMonitor, DWORD timeoutMs = 10000) {
  std::vector<std::string> wrong;
  const DWORD start = GetTickCount();
  do {
    wrong.clear();
    Desktop d;
    if (!d.Take()) {
      wrong.push_back("no capture of the desktop");
    } else {
      for (size_t i = 0; i < layout.screens.size(); ++i) {
        for (const std::string& w : CheckMonitor(d, layout.Monitor((int)i), (int)i == layout.primary || everyMonitor))
          wrong.push_back("monitor " + std::to_string(i) + ": " + w);
      }
    }
    if (wrong.empty()) return wrong;
    Sleep(200);
  } while (GetTickCount() - start < timeoutMs);
  return wrong;
}

// The covers of the saver (windows of another process, as the desktop lists them).
struct WindowCount {
  const char* name;
  int n;
};
BOOL CALLBACK CountWindow(HWND w, LPARAM p) {
  WindowCount& c = *(WindowCount*)p;
  char name[64] = "";
  GetClassNameA(w, name, sizeof name);
  if (lstrcmpA(name, c.name) == 0 && IsWindowVisible(w)) ++c.n;
  return TRUE;
}
int CountVisibleWindows(const char* className) {
  WindowCount count{className, 0};
  EnumWindows(CountWindow, (LPARAM)&count);
  return count.n;
}

// The saver's windows fit the layout: its own window on the primary monitor, one cover on each other.
std::string WindowsFit(const Layout& layout) {
  HWND saver = FindWindowOfClass("SS4.3");
  if (!saver) return "no saver window";
  RECT r, primary = layout.Monitor(layout.primary);
  GetWindowRect(saver, &r);
  if (!EqualRect(&r, &primary))
    return "the saver window is at " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + ", not on the primary monitor";
  int covers = CountVisibleWindows("SS4.3 cover");
  if (covers != (int)layout.screens.size() - 1)
    return std::to_string(covers) + " covers for " + std::to_string(layout.screens.size() - 1) + " other monitors";
  return "";
}

std::string WaitWindowsFit(const Layout& layout, DWORD timeoutMs = 5000) {
  std::string problem;
  const DWORD start = GetTickCount();
  while (!(problem = WindowsFit(layout)).empty() && GetTickCount() - start < timeoutMs) Sleep(100);
  return problem;
}

// A point of the desktop's bounding box that no monitor holds, if there is one.
bool OutsideEveryMonitor(const Layout& layout, POINT& out) {
  int l = 1 << 30, t = 1 << 30, r = -(1 << 30), b = -(1 << 30);
  for (size_t i = 0; i < layout.screens.size(); ++i) {
    RECT m = layout.Monitor((int)i);
    l = std::min(l, (int)m.left), t = std::min(t, (int)m.top), r = std::max(r, (int)m.right), b = std::max(b, (int)m.bottom);
  }
  for (int y = t + 5; y < b; y += 20)
    for (int x = l + 5; x < r; x += 20) {
      bool inside = false;
      for (size_t i = 0; i < layout.screens.size(); ++i) {
        RECT m = layout.Monitor((int)i);
        POINT p = {x, y};
        inside = inside || PtInRect(&m, p);
      }
      if (!inside) {
        out = POINT{x, y};
        return true;
      }
    }
  return false;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// One saver run on a layout; the scenario runs once the saver window is there, and its failures
// are reported after the run.
struct MonitorRun {
  Layout layout;
  bool everyMonitor = false;
  std::vector<std::string> failures;
  bool ended = false;
  void (*scenario)(MonitorRun& run) = nullptr;
  const char* password = nullptr;
  void Expect(bool ok, const std::string& what) {
    if (!ok) failures.push_back(what);
  }
  void ExpectNone(const std::vector<std::string>& wrong, const std::string& when) {
    for (const std::string& w : wrong) failures.push_back(when + ": " + w);
  }
};

const char kDesktopKey[] = "Control Panel\\Desktop";

void RunSaver(MonitorRun& run, std::initializer_list<std::pair<const char*, DWORD>> settings = {}) {
  if (!xvnc::InSession()) GTEST_SKIP() << "needs the Xvnc session of xvnc-session.sh";
  std::string applied = xvnc::Apply(run.layout);
  ASSERT_EQ(applied, "");
  std::string scr = QuadrantShow();
  ASSERT_FALSE(scr.empty());
  ShowProfile profile(scr);
  for (const auto& s : settings) profile.SetInt("Settings", s.first, s.second);
  if (run.everyMonitor) profile.SetInt("Settings", "EveryMonitor", 1);
  ScopedUserValue option(kDesktopKey, "ScreenSaveUsePassword");
  if (run.password) {
    CString stored;
    ASSERT_TRUE(HashPassword(run.password, stored));
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (profile.key + "\\Password").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(k, "Encrypt", 0, REG_SZ, (const BYTE*)(const char*)stored, (DWORD)stored.GetLength() + 1);
    RegCloseKey(k);
    option.SetText("1");
  }
  // the pointer rests on the primary monitor before the saver starts
  POINT centre = Centre(run.layout.Monitor(run.layout.primary));
  xvnc::PointerTo(run.layout, centre.x, centre.y);
  RunOptions options;
  options.timeoutMs = 90000;
  options.context = &run;
  options.onWindow = [](HWND saver, void* context) {
    MonitorRun& r = *static_cast<MonitorRun*>(context);
    if (!WaitVisible(saver, 5000)) {
      r.failures.push_back("the saver window never showed");
      return;
    }
    r.scenario(r);
    r.ended = WaitForNoWindowOfClass("SS4.3", 8000);
  };
  RunResult result = RunScr(scr, "/s", options);
  for (const std::string& f : run.failures) ADD_FAILURE() << f;
  EXPECT_TRUE(result.sawWindow);
  EXPECT_TRUE(run.ended) << "the saver did not end";
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_TRUE(result.HasLine("load: ok"));
}

// Before anything ends it: the show on the primary, the other monitors black or showing it, the
// parts of the desktop outside every monitor as they were (the test sees what it would see of an
// uncovered monitor), the pointer hidden on every monitor.
void ExpectStartingScreen(MonitorRun& r, const char* shot) {
  r.ExpectNone(WaitForMonitors(r.layout, r.everyMonitor), "at the start");
  r.Expect(WindowsFit(r.layout).empty(), WindowsFit(r.layout));
  POINT outside;
  if (OutsideEveryMonitor(r.layout, outside)) {
    Desktop d;
    r.Expect(d.Take() && d.At(outside.x, outside.y) == kRoot,
             "outside every monitor the desktop is not as it was at " + std::to_string(outside.x) + "," +
                 std::to_string(outside.y));
  }
  xvnc::Shot(shot);
}

// Whether the pointer's image comes to be seen (or hidden) within ms: Wine changes the X cursor a
// moment after the window that asked for it, later still on a loaded machine.
bool PointerBecomes(bool visible, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    const long pixels = xvnc::VisiblePointerPixels();
    if (visible ? pixels > 0 : pixels == 0) return true;
    if (GetTickCount() - start >= ms) return false;
    Sleep(50);
  }
}

void ExpectPointerHiddenOnEveryMonitor(MonitorRun& r) {
  for (size_t i = 0; i < r.layout.screens.size(); ++i) {
    RECT m = r.layout.Monitor((int)i);
    xvnc::PointerTo(r.layout, m.left + (m.right - m.left) / 3, m.top + (m.bottom - m.top) / 3);
    Sleep(200);
    long visible = xvnc::VisiblePointerPixels();
    r.Expect(visible == 0, "the pointer can be seen on monitor " + std::to_string(i) + " (" + std::to_string(visible) +
                               " pixels)");
  }
}

// No point of a monitor shows the bare desktop (a grid of nine on each).
void ExpectNothingUncovered(MonitorRun& r, const std::string& when) {
  Sleep(700);
  Desktop d;
  r.Expect(d.Take(), "no capture");
  for (size_t i = 0; i < r.layout.screens.size(); ++i) {
    RECT m = r.layout.Monitor((int)i);
    for (int a = 1; a < 4; ++a)
      for (int b = 1; b < 4; ++b) {
        int x = m.left + (m.right - m.left) * a / 4, y = m.top + (m.bottom - m.top) * b / 4;
        r.Expect(d.At(x, y) != kRoot, when + ": monitor " + std::to_string(i) + " uncovered at " + std::to_string(x) +
                                          "," + std::to_string(y));
      }
  }
}

Layout TwoLeftOfPrimary() {  // 800x600 left of the primary, which is the second output
  Layout l;
  l.screens = {{0, 0, 800, 600}, {800, 0, kShowW, kShowH}};
  l.primary = 1;
  return l;
}

Layout ThreeOneAbove() {  // a wide monitor above the primary, a small one right of it and lower
  Layout l;
  l.screens = {{0, 0, 1280, 720}, {128, 720, kShowW, kShowH}, {1152, 800, 640, 480}};
  l.primary = 1;
  return l;
}

}  // namespace

// Under Escape only: the pointer is hidden everywhere, moves and clicks on any monitor do nothing,
// Escape ends the saver.
TEST(Monitors, TwoMonitorsLeftOfThePrimaryShowOnThePrimaryOthersBlackPointerHidden) {
  MonitorRun run;
  run.layout = TwoLeftOfPrimary();
  run.scenario = [](MonitorRun& r) {
    ExpectStartingScreen(r, "two-left");
    ExpectPointerHiddenOnEveryMonitor(r);
    RECT other = r.layout.Monitor(0);
    xvnc::ClickAt(r.layout, other.left + 100, other.top + 100);
    Sleep(1000);
    r.Expect(FindWindowOfClass("SS4.3") != nullptr, "a move or click on the other monitor ended the saver");
    r.ExpectNone(WaitForMonitors(r.layout, false, 2000), "after the click");
    Key(VK_ESCAPE);
  };
  RunSaver(run, {{"Standard", 0}, {"Escape", 1}});
}

TEST(Monitors, ThreeMonitorsOneAboveEveryMonitorShowsTheShowFitted) {
  MonitorRun run;
  run.layout = ThreeOneAbove();
  run.everyMonitor = true;
  run.scenario = [](MonitorRun& r) {
    ExpectStartingScreen(r, "three-above-every");
    ExpectPointerHiddenOnEveryMonitor(r);
    RECT third = r.layout.Monitor(2);
    xvnc::ClickAt(r.layout, third.left + 50, third.top + 50);
    Sleep(1000);
    r.Expect(FindWindowOfClass("SS4.3") != nullptr, "a click on the third monitor ended the saver");
    Key(VK_ESCAPE);
  };
  RunSaver(run, {{"Standard", 0}, {"Escape", 1}});
}

// Under the standard settings a move on a monitor that is not the primary ends the saver; so does
// a click on another one (each its own run).
TEST(Monitors, InputOnAnyMonitorEndsTheSaverUnderStandardSettings) {
  for (int target = 0; target < 3; ++target) {
    SCOPED_TRACE("monitor " + std::to_string(target));
    MonitorRun run;
    run.layout = ThreeOneAbove();
    run.everyMonitor = target == 2;
    static int s_target;
    s_target = target;
    run.scenario = [](MonitorRun& r) {
      r.ExpectNone(WaitForMonitors(r.layout, r.everyMonitor), "at the start");
      RECT m = r.layout.Monitor(s_target);
      if (s_target == 1) {  // the primary: a click where the pointer rests
        xvnc::Request("click");
      } else {
        xvnc::PointerTo(r.layout, m.left + 40, m.top + 40);
        xvnc::PointerTo(r.layout, m.left + 80, m.top + 60);
      }
    };
    RunSaver(run);
  }
}

// The password: asked on the primary monitor when input comes from another; Cancel keeps the
// saver with the pointer hidden again; the right password ends it.
TEST(Monitors, InputOnAnotherMonitorAsksThePasswordOnThePrimary) {
  MonitorRun run;
  run.layout = TwoLeftOfPrimary();
  run.password = "secret";
  run.scenario = [](MonitorRun& r) {
    r.ExpectNone(WaitForMonitors(r.layout, false), "at the start");
    RECT other = r.layout.Monitor(0), primary = r.layout.Monitor(1);
    for (int attempt = 0; attempt < 2; ++attempt) {
      xvnc::PointerTo(r.layout, other.left + 100 + 10 * attempt, other.top + 100);
      xvnc::PointerTo(r.layout, other.left + 200 + 10 * attempt, other.top + 150);
      HWND dialog = WaitForDialog("Password", 5000);
      r.Expect(dialog != nullptr, "no password dialog");
      if (!dialog) return;
      RECT d;
      GetWindowRect(dialog, &d);
      RECT inside;
      r.Expect(IntersectRect(&inside, &d, &primary) && EqualRect(&inside, &d), "the password dialog is not on the primary monitor");
      r.Expect(PointerBecomes(true, 2000), "the pointer is hidden while the password is asked");
      xvnc::Shot(attempt == 0 ? "password-asked" : "password-asked-again");
      if (attempt == 0) {
        Key(VK_ESCAPE);  // Cancel
        r.Expect(WaitGone(dialog, 3000), "Cancel left the dialog");
        Sleep(300);
        r.Expect(FindWindowOfClass("SS4.3") != nullptr, "Cancel ended the saver");
        r.Expect(PointerBecomes(false, 2000), "the pointer stays visible after Cancel");
        r.ExpectNone(WaitForMonitors(r.layout, false, 3000), "after Cancel");
      } else {
        Type("secret");
        Key(VK_RETURN);
      }
    }
  };
  RunSaver(run);
}

// Monitors added, resized, made primary and removed while the show plays: every monitor shows the
// show or is covered, the saver window lies on the primary monitor, one cover per other monitor.
TEST(Monitors, DisplayChangesWhileTheShowPlaysKeepEveryMonitorCovered) {
  for (int every = 0; every < 2; ++every) {
    SCOPED_TRACE(every ? "the show on every monitor" : "the others black");
    MonitorRun run;
    run.layout = TwoLeftOfPrimary();
    run.everyMonitor = every != 0;
    run.scenario = [](MonitorRun& r) {
      r.ExpectNone(WaitForMonitors(r.layout, r.everyMonitor), "at the start");
      struct Step {
        const char* what;
        std::vector<xvnc::Screen> screens;
        int primary;
        bool pictureFillsPrimary;  // the primary keeps the show's size, so the picture is all of it
      };
      const Step steps[] = {
          {"a third monitor added right of the primary", {{0, 0, 800, 600}, {800, 0, kShowW, kShowH}, {1824, 100, 640, 480}}, 1, true},
          {"the left monitor made larger and placed above", {{200, 0, 1280, 720}, {0, 720, kShowW, kShowH}, {1024, 720, 640, 480}}, 1, true},
          {"the primary resized", {{200, 0, 1280, 720}, {0, 720, 1280, 1024}, {1280, 720, 640, 480}}, 1, false},
          {"another monitor made the primary", {{200, 0, 1280, 720}, {0, 720, 1280, 1024}, {1280, 720, 640, 480}}, 2, false},
          {"two monitors removed", {{0, 0, 1280, 1024}}, 0, false},
          {"two monitors again, the primary second", {{0, 0, 800, 600}, {800, 0, kShowW, kShowH}}, 1, false},
      };
      for (const Step& s : steps) {
        Layout next;
        next.screens = s.screens;
        next.primary = s.primary;
        std::string applied = xvnc::Apply(next);
        r.Expect(applied.empty(), std::string(s.what) + ": " + applied);
        if (!applied.empty()) break;
        r.layout = next;
        std::string fit = WaitWindowsFit(next);
        r.Expect(fit.empty(), std::string(s.what) + ": " + fit);
        if (s.pictureFillsPrimary) {
          r.ExpectNone(WaitForMonitors(next, r.everyMonitor), s.what);
        } else {
          // a resized window is erased to the fill colour: every monitor shows something of the
          // show or black, none the bare desktop
          ExpectNothingUncovered(r, s.what);
        }
        xvnc::Shot(s.what);
      }
      // changes in quick succession, each one seen by Windows before the next: the saver keeps up
      for (int i = 0; i < 8; ++i) {
        Layout next;
        next.screens = {{0, 0, 800 + 64 * i, 600}, {800 + 64 * i, 0, kShowW, kShowH}};
        if (i % 2) next.screens.push_back({1824 + 64 * i, 0, 640, 480});
        next.primary = 1;
        std::string applied = xvnc::Apply(next);
        r.Expect(applied.empty(), "a quick change: " + applied);
        r.layout = next;
      }
      r.Expect(WaitWindowsFit(r.layout).empty(), "after quick changes: " + WaitWindowsFit(r.layout));
      ExpectNothingUncovered(r, "after quick changes");
      Key(VK_ESCAPE);
    };
    RunSaver(run, {{"Standard", 0}, {"Escape", 1}});
  }
}
