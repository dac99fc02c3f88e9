// PlayEnvironment: the machine inputs that the property operations read while the show plays —
// screen metrics, clock, tick count and the profile value "Times" — and the monitors that the saver
// mode covers. The platform supplies the real one; tests install a fixed one so that positions and
// colours are exact.
#pragma once
#include <vector>

#include "framework/wintypes.h"

// One monitor in virtual-screen coordinates; right and bottom are exclusive.
struct MonitorArea {
  int left, top, right, bottom;
  bool primary;
};

class PlayEnvironment {
 public:
  virtual ~PlayEnvironment() = default;
  virtual int ScreenMetricX() = 0;  // SM_CXSCREEN
  virtual int ScreenMetricY() = 0;  // SM_CYSCREEN
  virtual int HorzRes() = 0;        // HORZRES of the display
  virtual int VertRes() = 0;        // VERTRES of the display
  virtual DWORD TickCount() = 0;
  virtual int SystemTimeMilliseconds() = 0;  // the milliseconds field of the UTC system time
  virtual int ProfileTimes() = 0;  // "Times" in section "Settings" of the show's profile, default 0
  // Every monitor of the desktop; the default is the primary screen alone.
  virtual std::vector<MonitorArea> Monitors() { return {{0, 0, ScreenMetricX(), ScreenMetricY(), true}}; }
};

PlayEnvironment& Env();
// time(nullptr), the seconds since 1970 (UTC); on Windows read from the system clock directly: the
// C run-time's costs microseconds under Wine, and each item asks for it as it is made.
uint32_t ClockSeconds();
// Installs another environment (nullptr restores the platform's); returns the previous one.
PlayEnvironment* SetPlayEnvironment(PlayEnvironment* environment);
// The platform's own environment (play_env_win32.cpp / play_env_native.cpp).
PlayEnvironment& PlatformPlayEnvironment();
