// The machine as the show sees it while it plays: the primary screen, the clock and the profile.
#include <windows.h>

#include "framework/app_win32.h"
#include "show/play_env.h"

namespace {
class WindowsEnvironment : public PlayEnvironment {
 public:
  int ScreenMetricX() override { return GetSystemMetrics(SM_CXSCREEN); }
  int ScreenMetricY() override { return GetSystemMetrics(SM_CYSCREEN); }
  int HorzRes() override { return DeviceCaps(HORZRES); }
  int VertRes() override { return DeviceCaps(VERTRES); }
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

 private:
  static int DeviceCaps(int index) {
    HDC screen = GetDC(nullptr);
    int value = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return value;
  }
};
}  // namespace

PlayEnvironment& PlatformPlayEnvironment() {
  static WindowsEnvironment environment;
  return environment;
}
