// The native build has no screen: a 1024 x 768 one is assumed, and the clock is the host's.
#include <time.h>

#include <chrono>

#include "show/play_env.h"

namespace {
class NativeEnvironment : public PlayEnvironment {
 public:
  int ScreenMetricX() override { return 1024; }
  int ScreenMetricY() override { return 768; }
  int HorzRes() override { return 1024; }
  int VertRes() override { return 768; }
  DWORD TickCount() override {
    using namespace std::chrono;
    return (DWORD)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  int SystemTimeMilliseconds() override {
    using namespace std::chrono;
    return (int)(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000);
  }
  int ProfileTimes() override { return 0; }
};
}  // namespace

uint32_t ClockSeconds() { return (uint32_t)time(nullptr); }

PlayEnvironment& PlatformPlayEnvironment() {
  static NativeEnvironment environment;
  return environment;
}
