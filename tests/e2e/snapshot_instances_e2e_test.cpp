// Snapshot files under Wine: a show's desktop picture is the screen as it was before the saver's
// window (the snapshot, taken while the show loads, is complete before the window covers the
// screen); savers whose lives overlap each write and delete only the files in their own folder of
// the temporary folder; the folder of a killed saver is removed by the next start, while folders
// whose owner still runs stay.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/control_items.h"
#include "show/display_items.h"
#include "show/picture_item.h"
#include "show/writer.h"
#include "tests/common/test_bmp.h"
#include "tests/e2e/probe_win32.h"
#include "tests/e2e/saver_e2e_support.h"
#include "tests/e2e/scr_runner_win32.h"

using namespace saver_e2e;

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string NewTempFolder() {
  char temp[MAX_PATH], name[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  wsprintfA(name, "%sss-instances-%lu-%lu\\", temp, GetCurrentProcessId(), GetTickCount());
  CreateDirectoryA(name, nullptr);
  return name;
}

std::string OwnFolder(const std::string& temp, DWORD pid) {
  char name[32];
  wsprintfA(name, "ShowSaver-%lX\\", pid);
  return temp + name;
}

void WriteFile(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD done = 0;
  ::WriteFile(h, "x", 1, &done, nullptr);
  CloseHandle(h);
}

// A runtime started with TMP and TEMP pointing at a folder of the test.
struct Saver {
  Saver(const std::string& scr, const char* arguments, const std::string& temp) {
    std::string command = "\"" + scr + "\" " + arguments;
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    char oldTmp[MAX_PATH] = "", oldTemp[MAX_PATH] = "";
    GetEnvironmentVariableA("TMP", oldTmp, MAX_PATH);
    GetEnvironmentVariableA("TEMP", oldTemp, MAX_PATH);
    SetEnvironmentVariableA("TMP", temp.c_str());
    SetEnvironmentVariableA("TEMP", temp.c_str());
    SetEnvironmentVariableA("SHOWSAVER_TEST_LOG", (scr + ".log").c_str());  // no box can block
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
    SetEnvironmentVariableA("TMP", oldTmp);
    SetEnvironmentVariableA("TEMP", oldTemp);
    SetEnvironmentVariableA("SHOWSAVER_TEST_LOG", nullptr);
  }
  ~Saver() {
    if (!started) return;
    Kill();
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  bool Ended(DWORD ms) { return WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0; }
  void Kill() {
    if (!Ended(0)) TerminateProcess(pi.hProcess, 0xDEAD);
    Ended(5000);
  }
  bool started = false;
  PROCESS_INFORMATION pi = {};
};

bool WaitExists(const std::string& path, DWORD ms) {
  for (DWORD waited = 0; !Exists(path); waited += 20) {
    if (waited >= ms) return false;
    Sleep(20);
  }
  return true;
}

TEST(SnapshotInstances, OverlappingSaversKeepTheirOwnFilesAndAKilledOnesAreCleanedAtTheNextStart) {
  const std::string temp = NewTempFolder();
  const std::string scr = WriteScr(Payload({}));  // an empty show plays until input
  ASSERT_FALSE(scr.empty());

  // Folders that are not left over: one whose lock its owner holds open (this test), and one that has
  // no lock yet while a process of its id runs (this test again).
  const std::string held = OwnFolder(temp, 0x7FFFFFF1), young = OwnFolder(temp, GetCurrentProcessId());
  CreateDirectoryA(held.c_str(), nullptr);
  CreateDirectoryA(young.c_str(), nullptr);
  WriteFile(held + "desktop.bmp");
  WriteFile(young + "desktop.bmp");
  HANDLE lock = CreateFileA((held + "owner.lock").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);

  Saver first(scr, "/s", temp);
  ASSERT_TRUE(first.started);
  const std::string firstFolder = OwnFolder(temp, first.pi.dwProcessId);
  ASSERT_TRUE(WaitExists(firstFolder + "wallpaper.bmp", 15000)) << "the saver's snapshots in its own folder";
  ASSERT_TRUE(WaitExists(firstFolder + "desktop.bmp", 1000));

  // A second start whose mode ends at once (a preview without a usable handle) comes and goes while
  // the first runs: it removes its own files only.
  {
    Saver second(scr, "/p 0", temp);
    ASSERT_TRUE(second.started);
    ASSERT_TRUE(second.Ended(15000));
    EXPECT_FALSE(Exists(OwnFolder(temp, second.pi.dwProcessId))) << "the second start's folder is gone";
  }
  EXPECT_TRUE(Exists(firstFolder + "desktop.bmp")) << "the running saver's files are untouched";
  EXPECT_TRUE(Exists(firstFolder + "wallpaper.bmp"));
  EXPECT_FALSE(first.Ended(0));

  // Killed, the first saver leaves its folder behind; the next start removes it.
  first.Kill();
  EXPECT_TRUE(Exists(firstFolder + "desktop.bmp"));
  {
    Saver third(scr, "/p 0", temp);
    ASSERT_TRUE(third.started);
    ASSERT_TRUE(third.Ended(15000));
  }
  EXPECT_FALSE(Exists(firstFolder)) << "the killed saver's folder is removed at the next start";
  EXPECT_TRUE(Exists(held + "desktop.bmp")) << "a folder whose lock is held stays";
  EXPECT_TRUE(Exists(young + "desktop.bmp")) << "a folder without a lock whose process runs stays";

  CloseHandle(lock);
  for (const std::string& f : {held, young}) {
    DeleteFileA((f + "desktop.bmp").c_str());
    DeleteFileA((f + "owner.lock").c_str());
    RemoveDirectoryA(f.c_str());
  }
  RemoveDirectoryA(temp.c_str());
}

// A top-level window of one colour on its own thread (with its own message loop), closed on request.
class ColourWindow {
 public:
  ColourWindow(RECT box, COLORREF colour) : box(box), colour(colour) {
    ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread = CreateThread(nullptr, 0, Loop, this, 0, nullptr);
    WaitForSingleObject(ready, 10000);
  }
  ~ColourWindow() {
    Close();
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    CloseHandle(ready);
  }
  void Close() {
    if (window) PostMessageA(window, WM_APP, 0, 0);
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
      DestroyWindow(hwnd);
      return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  static DWORD WINAPI Loop(void* self) {
    ColourWindow* w = static_cast<ColourWindow*>(self);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = CreateSolidBrush(w->colour);
    wc.lpszClassName = "SnapshotColourWindow";
    RegisterClassA(&wc);
    w->window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, w->box.left, w->box.top,
                                w->box.right - w->box.left, w->box.bottom - w->box.top, nullptr, nullptr, wc.hInstance,
                                nullptr);
    UpdateWindow(w->window);
    SetEvent(w->ready);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    w->window = nullptr;
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
    DeleteObject(wc.hbrBackground);
    return 0;
  }
  RECT box;
  COLORREF colour;
  HANDLE ready, thread;
  HWND window = nullptr;
};

COLORREF Grey(int, int) { return RGB(90, 90, 90); }

struct DesktopShot {
  ColourWindow* window;
  Capture capture;
  bool taken = false;
};

TEST(SnapshotInstances, ADesktopPictureShowsTheScreenAsItWasBeforeTheSaver) {
  const RECT box = {100, 80, 300, 230};
  const COLORREF colour = RGB(10, 200, 30);
  ItemList items;
  auto* fill = new FillScreenItem;
  fill->colour.colour = RGB(32, 32, 32);
  items.Add(fill);
  // Its stored bytes give way to the snapshot when it is shown, at their size: the screen's.
  auto* picture = new PictureItem;
  std::vector<BYTE> bmp = MakeBmp(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), Grey);
  memcpy(picture->imageData.Allocate((DWORD)bmp.size()), bmp.data(), bmp.size());
  picture->fileName = "grey.bmp";
  picture->origin = kOriginDesktop;
  items.Add(picture);
  auto* show = new ShowPictureItem;
  show->display.placement.effectId = 0;
  items.Add(show);
  picture->AddUser(show);
  show->SetSource(picture);
  auto* wait = new DelayItem;
  wait->delay.duration = 60000;
  items.Add(wait);
  const std::string scr = WriteScr(BuildPayload(items, 4.5f));
  ASSERT_FALSE(scr.empty());

  ColourWindow window(box, colour);
  Sleep(300);
  DesktopShot shot{&window};
  RunOptions options;
  options.timeoutMs = 60000;
  options.context = &shot;
  options.onWindow = [](HWND, void* context) {
    DesktopShot& s = *static_cast<DesktopShot*>(context);
    s.window->Close();  // from here on only the saver can put the colour on the screen
    Sleep(2500);
    s.taken = CaptureScreen(s.capture);
    for (int i = 0; FindWindowOfClass("SS4.3") && i < 100; ++i, Sleep(100)) SendMouseMove(200 + i % 20, 200);
  };
  RunResult r = RunScr(scr, "/s", options);
  EXPECT_TRUE(r.HasLine("load: ok"));
  EXPECT_EQ(r.CountPrefix("msgbox: "), 0) << "the snapshot file was there and could be read";
  ASSERT_TRUE(shot.taken);
  int wrong = 0;
  for (int y = box.top + 2; y < box.bottom - 2; y += 4)
    for (int x = box.left + 2; x < box.right - 2; x += 4)
      if (shot.capture.PixelAt(x, y) != colour) ++wrong;
  EXPECT_EQ(wrong, 0) << "the window of the desktop as it was at start-up, drawn by the show";
  EXPECT_NE(shot.capture.PixelAt(box.right + 20, box.bottom + 20), RGB(32, 32, 32)) << "the snapshot covers the fill";
}

}  // namespace
