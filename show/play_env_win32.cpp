// The machine as the show sees it while it plays: the primary screen, the clock, the profile and the
// monitors of the desktop.
#include <windows.h>

#include "framework/app_win32.h"
#include "show/play_env.h"

namespace {
// Keeps no state: each call asks Windows anew, so a changed screen mode shows in the next answer.
class WindowsEnvironment : public PlayEnvironment {
 public:
  int ScreenMetricX() override { return GetSystemMetrics(SM_CXSCREEN); }
  int ScreenMetricY() override { return GetSystemMetrics(SM_CYSCREEN); }
  int HorzRes() override { return DeviceCaps(HORZRES); }
  int VertRes() override { return DeviceCaps(VERTRES); }
  // Wraps to 0 after about 49.7 days.
  DWORD TickCount() override { return GetTickCount(); }
  int SystemTimeMilliseconds() override {
    SYSTEMTIME now;
    GetSystemTime(&now);
    return now.wMilliseconds;
  }
  int ProfileTimes() override {
    CWinApp* app = AfxGetApp();
    return app ? (int)app->GetProfileInt("Settings", "Times", 0) : 0;
  }
  std::vector<MonitorArea> Monitors() override {
    std::vector<MonitorArea> list;
    // The enumeration calls AddMonitor before it returns, so passing the address of the local list
    // is sound.
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, (LPARAM)&list);
    return list;
  }

 private:
  static BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info;
    // GetMonitorInfoA requires the structure's size to be set beforehand.
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
      const RECT& r = info.rcMonitor;
      ((std::vector<MonitorArea>*)list)
          ->push_back({r.left, r.top, r.right, r.bottom, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    }
    // TRUE continues the enumeration, so a monitor whose details cannot be read is merely left
    // out.
    return TRUE;
  }
  static int DeviceCaps(int index) {
    // A null window gives the DC of the whole screen, which must be released after use.
    HDC screen = GetDC(nullptr);
    int value = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return value;
  }
};
}  // namespace

uint32_t ClockSeconds() {
  FILETIME now;  // 100 ns units since 1601
  GetSystemTimeAsFileTime(&now);
  const uint64_t ticks = (uint64_t)now.dwHighDateTime << 32 | now.dwLowDateTime;
  // Subtracts the span from 1601 to 1970, then turns 100 ns units into seconds: 116444736010000000
  // ticks give 1.
  return (uint32_t)((ticks - 116444736000000000ull) / 10000000u);
}

PlayEnvironment& PlatformPlayEnvironment() {
  static WindowsEnvironment environment;
  return environment;
}
