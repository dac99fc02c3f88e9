// The preview mode under Wine and Xvfb: the runtime draws into a window of ours that stands in for
// the Display Properties' preview area, as "/p <decimal handle>". Also the snapshot files, which
// every mode writes at start-up and removes at its end.
#include <windows.h>

#include <gtest/gtest.h>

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
const COLORREF kLabel = RGB(220, 255, 255);
const int kPictureW = 96, kPictureH = 112;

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

// A picture file read back through the kit: its kind and pixels.
struct Picture {
  explicit Picture(const std::string& path) {
    KitSource* source = KitOpenFile(path.c_str());
    if (!source) return;
    kind = KitGuessKind(source);
    KitSeek(source, 0);
    rgb = kind == ImageKindBmp ? KitReadBmp(source, &width, &height)
          : kind == ImageKindJpeg ? KitReadJpeg(source, &width, &height) : nullptr;
    KitCloseSource(source);
  }
  ~Picture() { KitFree(rgb); }
  COLORREF At(int x, int y) const {
    const uint8_t* p = rgb + ((size_t)y * width + x) * 3;
    return RGB(p[0], p[1], p[2]);
  }
  ImageKind kind = ImageKindUnknown;
  int width = 0, height = 0;
  uint8_t* rgb = nullptr;
};

// The preview bitmap as the runtime carries it, as RGB pixels (rows top to bottom).
std::vector<COLORREF> PreviewBitmapOf(const std::string& scr) {
  std::vector<COLORREF> pixels;
  HMODULE module = LoadLibraryExA(scr.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return pixels;
  HBITMAP bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(144));
  if (bitmap) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kPictureW;
    info.bmiHeader.biHeight = -kPictureH;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<DWORD> bits((size_t)kPictureW * kPictureH);
    HDC screen = GetDC(nullptr);
    if (GetDIBits(screen, bitmap, 0, kPictureH, bits.data(), &info, DIB_RGB_COLORS) == kPictureH)
      for (DWORD b : bits) pixels.push_back(RGB((b >> 16) & 255, (b >> 8) & 255, b & 255));
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
  }
  FreeLibrary(module);
  return pixels;
}

// Rows and columns of the text area (right of the picture) that hold the label's colour.
struct LabelBox {
  int top = -1, bottom = -1, left = -1, right = -1, pixels = 0;
};
LabelBox FindLabel(const Capture& c) {
  LabelBox box;
  for (int y = 0; y < c.height; ++y)
    for (int x = kPictureW + 1; x < c.width; ++x) {
      if (c.PixelAt(x, y) != kLabel) continue;
      ++box.pixels;
      if (box.top < 0) box.top = y;
      box.bottom = y;
      if (box.left < 0 || x < box.left) box.left = x;
      if (x > box.right) box.right = x;
    }
  return box;
}

// The upward shift s (1..maxShift) for which the text area of `later` equals `earlier` moved up by s
// pixels over every row both show, or 0 when there is none.
int UpwardShift(const Capture& earlier, const Capture& later, int maxShift) {
  for (int s = 1; s <= maxShift; ++s) {
    bool same = true;
    for (int y = 0; same && y + s < earlier.height; ++y)
      for (int x = kPictureW + 1; same && x < earlier.width; ++x) same = later.PixelAt(x, y) == earlier.PixelAt(x, y + s);
    if (same) return s;
  }
  return 0;
}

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
  std::string Snapshot(const char* name) const { return folder + "\\" + name; }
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

void SaveShot(const Capture& c, const char* name) {
  char dir[MAX_PATH];
  if (!GetEnvironmentVariableA("SHOWSAVER_SHOT_DIR", dir, MAX_PATH)) return;
  SaveBmp(c, (std::string(dir) + "\\" + name).c_str());
}

TEST(Preview, PictureAtTheLeftAndTheRisingNameInTheParentsArea) {
  NamedRuntime runtime("Holiday.scr");
  ASSERT_TRUE(runtime.copied);
  std::vector<COLORREF> picture = PreviewBitmapOf(runtime.path);
  ASSERT_EQ(picture.size(), (size_t)kPictureW * kPictureH);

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

  // The snapshots exist while the mode runs: the screen before the preview, and the plain
  // desktop colour (the test prefix has no wallpaper).
  Picture desktop(runtime.Snapshot("desktop.bmp"));
  EXPECT_EQ(desktop.kind, ImageKindBmp);
  ASSERT_EQ(desktop.width, GetSystemMetrics(SM_CXSCREEN));
  ASSERT_EQ(desktop.height, GetSystemMetrics(SM_CYSCREEN));
  const RECT at = area.ScreenRect();
  EXPECT_EQ(desktop.At(at.left + kAreaW / 2, at.top + kAreaH / 2), kAreaColour) << "the area as it was at start-up";
  Picture wallpaper(runtime.Snapshot("wallpaper.bmp"));
  EXPECT_EQ(wallpaper.kind, ImageKindJpeg);
  EXPECT_EQ(wallpaper.width, desktop.width);
  EXPECT_EQ(wallpaper.height, desktop.height);

  // Let the name rise into view, then watch it move up from one capture to the next.
  Sleep(1500);
  Capture first, second;
  int shift = 0;
  for (int attempt = 0; attempt < 5 && !shift; ++attempt) {
    ASSERT_TRUE(CaptureRect(at, first));
    Sleep(200);
    ASSERT_TRUE(CaptureRect(at, second));
    shift = UpwardShift(first, second, 40);
  }
  SaveShot(first, "preview-1.bmp");
  SaveShot(second, "preview-2.bmp");
  EXPECT_GT(shift, 0) << "the name does not rise";

  int wrong = 0;
  for (int y = 0; y < kPictureH; ++y)
    for (int x = 0; x < kPictureW; ++x) wrong += first.PixelAt(x, y) != picture[(size_t)y * kPictureW + x];
  EXPECT_EQ(wrong, 0) << "the preview bitmap at the top-left corner";

  LabelBox label = FindLabel(first);
  ASSERT_GT(label.pixels, 20) << "no label colour right of the picture";
  const int centre = (label.left + label.right) / 2;
  const int expectedCentre = kPictureW + 1 + (kAreaW - kPictureW - 1) / 2;
  EXPECT_NEAR(centre, expectedCentre, 3) << "the strip is centred right of the picture";
  EXPECT_LT(label.right - label.left, 16) << "one character per line";
  for (int y = 0; y < kAreaH; ++y)
    for (int x = kPictureW + 1; x < kAreaW; ++x) {
      COLORREF c = first.PixelAt(x, y);
      if (c != kLabel && c != RGB(0, 0, 0)) {
        // smoothed edges of the letters only: between black and the label colour
        ASSERT_TRUE(GetRValue(c) <= 220 && GetGValue(c) == GetBValue(c)) << x << "," << y;
      }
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
