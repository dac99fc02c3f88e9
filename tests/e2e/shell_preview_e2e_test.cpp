// The preview mode under Wine and Xvfb: the runtime makes its window inside a window of ours that
// stands in for the Display Properties' preview area, given as "/p <decimal handle>". (Wine draws
// no child window whose parent belongs to another process; the preview's pixels are checked by the
// in-process test.) Also the snapshot files, which every mode writes at start-up and removes at its end.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/common/picture_file_win32.h"

#include <string>
#include <vector>

#include "kit/kit_alloc.h"
#include "kit/kit_kind.h"
#include "kit/kit_readers.h"
#include "kit/kit_source.h"
#include "tests/e2e/probe_win32.h"
#include "tests/e2e/scr_runner_win32.h"

namespace {

const int kAreaW = 152, kAreaH = 112;  // the monitor picture's screen on the Display Properties page
const COLORREF kAreaColour = RGB(10, 200, 30);

// A top-level window of kAreaW x kAreaH client pixels, on its own thread with its own message loop
// (the child's creation sends the parent a notification, which must be answered).
class PreviewArea {
 public:
  PreviewArea() {
    ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread = CreateThread(nullptr, 0, Loop, this, 0, nullptr);
    WaitForSingleObject(ready, 10000);
  }
  ~PreviewArea() {
    Close();
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    CloseHandle(ready);
  }
  // Destroys the window on its thread, as the Display Properties page does when it closes.
  void Close() {
    if (window) PostMessageA(window, WM_APP, 0, 0);
  }
  RECT ScreenRect() const {
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    return RECT{origin.x, origin.y, origin.x + kAreaW, origin.y + kAreaH};
  }
  HWND window = nullptr;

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
    PreviewArea* area = static_cast<PreviewArea*>(self);
    static HBRUSH brush = CreateSolidBrush(kAreaColour);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = brush;
    wc.lpszClassName = "ShellPreviewArea";
    RegisterClassA(&wc);
    RECT frame = {0, 0, kAreaW, kAreaH};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOPMOST);
    area->window = CreateWindowExA(WS_EX_TOPMOST, "ShellPreviewArea", "Preview area", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                   200, 150, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                   wc.hInstance, nullptr);
    UpdateWindow(area->window);
    SetEvent(area->ready);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    area->window = nullptr;
    return 0;
  }
  HANDLE ready, thread;
};

std::string RunFolder() {
  char temp[MAX_PATH], name[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  wsprintfA(name, "%sss-shell-%lu-%lu", temp, GetCurrentProcessId(), GetTickCount());
  CreateDirectoryA(name, nullptr);
  return name;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }


struct Process {
  bool Start(const std::string& command) {
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
  }
  bool Ended(DWORD timeoutMs) { return WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0; }
  ~Process() {
    if (!pi.hProcess) return;
    if (!Ended(0)) TerminateProcess(pi.hProcess, 0xDEAD);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  PROCESS_INFORMATION pi = {};
};

// The runtime's file under the given name in a folder of its own, which is also the run's
// temporary folder.
struct NamedRuntime {
  explicit NamedRuntime(const char* fileName) : folder(RunFolder()) {
    path = folder + "\\" + fileName;
    copied = CopyFileA(RuntimePath(), path.c_str(), FALSE) != FALSE;
  }
  // A snapshot file in the running program's own folder ("ShowSaver-<id>" in its temporary folder).
  std::string Snapshot(const char* name) const {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\ShowSaver-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return folder + "\\no-snapshot-folder\\" + name;
    FindClose(search);
    return folder + "\\" + found.cFileName + "\\" + name;
  }
  std::string folder, path;
  bool copied;
};

// Starts the runtime with the switch and the handle, with TMP pointing at its folder and the test log on.
bool StartWithHandle(Process& process, const NamedRuntime& runtime, const char* switchText, HWND handle) {
  char command[1024];
  wsprintfA(command, "\"%s\" %s %lu", runtime.path.c_str(), switchText, (unsigned long)(UINT_PTR)handle);
  char oldTmp[MAX_PATH] = "", oldTemp[MAX_PATH] = "";
  GetEnvironmentVariableA("TMP", oldTmp, MAX_PATH);
  GetEnvironmentVariableA("TEMP", oldTemp, MAX_PATH);
  std::string tmp = runtime.folder + "\\";
  std::string log = runtime.path + ".log";
  SetEnvironmentVariableA("TMP", tmp.c_str());
  SetEnvironmentVariableA("TEMP", tmp.c_str());
  SetEnvironmentVariableA("SHOWSAVER_TEST_LOG", log.c_str());
  bool started = process.Start(command);
  SetEnvironmentVariableA("TMP", oldTmp);
  SetEnvironmentVariableA("TEMP", oldTemp);
  SetEnvironmentVariableA("SHOWSAVER_TEST_LOG", nullptr);
  return started;
}

TEST(Preview, AChildFillingTheAreaThatEndsWithItsParent) {
  NamedRuntime runtime("Holiday.scr");
  ASSERT_TRUE(runtime.copied);

  PreviewArea area;
  ASSERT_NE(area.window, nullptr);
  Process process;
  ASSERT_TRUE(StartWithHandle(process, runtime, "/p", area.window));
  HWND child = nullptr;
  for (int i = 0; i < 500 && !child && !process.Ended(0); ++i, Sleep(20))
    child = FindWindowExA(area.window, nullptr, "SS4.3", nullptr);
  ASSERT_NE(child, nullptr) << "no preview window inside the area";
  RECT box;
  GetClientRect(child, &box);
  EXPECT_EQ(box.right, kAreaW);
  EXPECT_EQ(box.bottom, kAreaH);
  EXPECT_EQ(GetWindowLongA(child, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), (LONG)(WS_CHILD | WS_VISIBLE));

  // The snapshots exist while the mode runs: the screen before the preview, and the wallpaper
  // laid out on the screen (the plain desktop colour, as a JPEG stream, in a prefix without one).
  PictureFile desktop(runtime.Snapshot("desktop.bmp"));
  EXPECT_EQ(desktop.kind, ImageKindBmp);
  ASSERT_EQ(desktop.width, GetSystemMetrics(SM_CXSCREEN));
  ASSERT_EQ(desktop.height, GetSystemMetrics(SM_CYSCREEN));
  const RECT at = area.ScreenRect();
  EXPECT_EQ(desktop.At(at.left + kAreaW / 2, at.top + kAreaH / 2), kAreaColour) << "the area as it was at start-up";
  PictureFile wallpaper(runtime.Snapshot("wallpaper.bmp"));
  EXPECT_TRUE(wallpaper.kind == ImageKindJpeg || wallpaper.kind == ImageKindBmp);
  EXPECT_EQ(wallpaper.width, desktop.width);
  EXPECT_EQ(wallpaper.height, desktop.height);
  if (wallpaper.rgb && wallpaper.kind == ImageKindJpeg) {
    const COLORREF plain = GetSysColor(COLOR_BACKGROUND), got = wallpaper.At(wallpaper.width / 2, wallpaper.height / 2);
    EXPECT_NEAR(GetRValue(got), GetRValue(plain), 2);
    EXPECT_NEAR(GetGValue(got), GetGValue(plain), 2);
    EXPECT_NEAR(GetBValue(got), GetBValue(plain), 2);
  }

  // Closing the page destroys the child window with its parent; the program then ends and removes
  // its snapshot files.
  area.Close();
  EXPECT_TRUE(process.Ended(10000)) << "the preview mode did not end with its window";
  EXPECT_FALSE(Exists(runtime.Snapshot("desktop.bmp")));
  EXPECT_FALSE(Exists(runtime.Snapshot("wallpaper.bmp")));
}

TEST(Preview, WithoutAUsableHandleTheModeEndsAtOnce) {
  NamedRuntime runtime("Nohandle.scr");
  ASSERT_TRUE(runtime.copied);
  for (const char* arguments : {"/p", "/p 0", "/p 12345678"}) {
    RunOptions options;
    options.watchClass = nullptr;
    RunResult r = RunScr(runtime.path, arguments, options);
    EXPECT_TRUE(r.started) << arguments;
    EXPECT_FALSE(r.timedOut) << arguments;
    EXPECT_EQ(r.CountPrefix("msgbox: "), 0) << arguments;
  }
}

}  // namespace
