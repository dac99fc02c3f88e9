// PlayEnvironment: the machine inputs that the property operations read while the show plays —
// screen metrics, clock, tick count and the profile value "Times". The platform supplies the real
// one; tests install a fixed one so that positions and colours are exact.
#pragma once
#include "framework/wintypes.h"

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
};

PlayEnvironment& Env();
// Installs another environment (nullptr restores the platform's); returns the previous one.
PlayEnvironment* SetPlayEnvironment(PlayEnvironment* environment);
// The platform's own environment (play_env_win32.cpp / play_env_native.cpp).
PlayEnvironment& PlatformPlayEnvironment();
