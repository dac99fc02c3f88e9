// Drawing from the show thread onto the saver window reaches the screen at once on Windows. Under
// Wine it lands in the window's surface, which is copied to the display only when some thread of
// the process passes through a user32 wait. The show thread therefore waits that way: a sleep, and
// a zero wait once per frame, so that every frame it draws is seen.
#pragma once
#include <windows.h>

inline void PresentDrawing() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, 0); }
inline void SleepPresenting(DWORD milliseconds) { MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, 0); }
