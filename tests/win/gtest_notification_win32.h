// GoogleTest's Notification over a Win32 event. GCC 12's win32 thread model has no std::mutex or
// std::condition_variable, which GoogleTest's own Notification needs; this one takes its place
// (forced into every GoogleTest compile of the win32 build, with GTEST_HAS_NOTIFICATION_).
#pragma once
#include <windows.h>

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Notification() { CloseHandle(event_); }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;
  void Notify() { SetEvent(event_); }
  void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

 private:
  HANDLE event_;
};

}  // namespace internal
}  // namespace testing
