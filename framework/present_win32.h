// Drawing from the show thread onto the saver window reaches the screen at once on Windows. Under
// Wine it lands in the window's surface, which is copied to the display only when some thread of
// the process passes through a user32 wait. The show thread therefore waits that way: a sleep, and
// a zero wait once per frame, so that every frame it draws is seen.
//
// A present hook, when one is set, runs on the presenting thread just before each present: the
// frame then is complete, so this is where the saver hands it on to other monitors.
#pragma once
#include <windows.h>

typedef void (*PresentHook)();
extern PresentHook volatile g_presentHook;
inline void SetPresentHook(PresentHook hook) { g_presentHook = hook; }
inline void RunPresentHook() {
  if (PresentHook hook = g_presentHook) hook();
}

inline void PresentDrawing() {
  RunPresentHook();
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, 0);
}
inline void SleepPresenting(DWORD milliseconds) {
  RunPresentHook();
  MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, 0);
}
