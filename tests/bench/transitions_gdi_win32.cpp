// GDI cost of the effects under Windows (or Wine): one transfer through GdiCanvas against a raw
// BitBlt on the same DCs, and each line wipe at speed a = 1000 on a full-screen window.
// Prints one line per figure; takes an optional repeat count (default 3, the best is printed).
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include "transitions/gdi_canvas_win32.h"
#include "transitions/transition_engine.h"

namespace {

// Waits return at once and a stop is never reported, so the timings hold drawing work alone and
// the clock cuts no run short.
struct NoPauses : EffectClock {
  void CalibratedWait(DWORD, const double&) override {}
  BOOL StopRequested() override { return FALSE; }
};

// Seconds as a double, from ticks divided by ticks per second; only differences between two calls
// mean anything.
double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return (double)c.QuadPart / (double)f.QuadPart;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? atoi(argv[1]) : 3;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  // STATIC is a predefined window class, so nothing has to be registered first.
  HWND wnd = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HDC screen = GetDC(wnd);
  HDC work = CreateCompatibleDC(screen), picture = CreateCompatibleDC(screen);
  // Made compatible with the screen DC, not the memory DC: a new memory DC holds a 1 x 1
  // monochrome bitmap, and a bitmap matched to it would be monochrome too.
  HBITMAP workBitmap = CreateCompatibleBitmap(screen, w, h);
  HBITMAP pictureBitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ oldWork = SelectObject(work, workBitmap), oldPicture = SelectObject(picture, pictureBitmap);
  HBRUSH brush = CreateSolidBrush(RGB(40, 90, 200));
  RECT all = {0, 0, w, h};
  FillRect(picture, &all, brush);
  printf("screen %d x %d\n", w, h);

  NoPauses clock;
  const int n = 20000;
  for (int kind = 0; kind < 2; ++kind) {  // rows, then columns
    double raw = 1e9, canvas = 1e9;
    for (int r = 0; r < repeats; ++r) {
      double t = Now();
      // The strip moves one pixel per transfer and wraps at the edge: with w = 1920, i = 1920 is
      // back at column 0.
      for (int i = 0; i < n; ++i)
        kind ? BitBlt(screen, i % w, 0, 1, h, work, i % w, 0, SRCCOPY)
             : BitBlt(screen, 0, i % h, w, 1, work, 0, i % h, SRCCOPY);
      // GDI may batch calls, so the flush belongs inside the timed span; otherwise queued
      // transfers would be charged to the next measurement.
      GdiFlush();
      t = Now() - t;
      if (t < raw) raw = t;
      GdiCanvas c(screen, work, picture, clock);
      t = Now();
      for (int i = 0; i < n; ++i)
        kind ? c.Draw(i % w, 0, 1, h, i % w, 0) : c.Draw(0, i % h, w, 1, 0, i % h);
      GdiFlush();
      t = Now() - t;
      if (t < canvas) canvas = t;
    }
    // Seconds for n transfers become microseconds for one: 0.1 s / 20000 * 1e6 = 5 us.
    printf("%s transfer: raw BitBlt %.2f us, GdiCanvas %.2f us\n", kind ? "column" : "row",
           raw / n * 1e6, canvas / n * 1e6);
  }

  const int ids[] = {7, 8, 11, 12, 37, 38, 39, 40, 49, 50, 51, 52};
  for (int id : ids) {
    double best = 1e9;
    for (int r = 0; r < repeats; ++r) {
      // A new engine for each repeat, set up before the clock starts, keeps setup out of the
      // figure.
      TransitionEngine engine(id);
      engine.SetGeometry(&all, brush, SRCCOPY);
      engine.SetSurfaces(work, picture);
      POINT position = {0, 0};
      const double t = Now();
      engine.Run(screen, clock, position, 1000, 0, 0);
      GdiFlush();
      const double d = Now() - t;
      if (d < best) best = d;
    }
    printf("effect %2d %-18s %8.1f ms\n", id, EffectName(id), best * 1e3);
  }

  // The original bitmaps go back first, because a bitmap still selected into a DC cannot be
  // deleted.
  SelectObject(work, oldWork);
  SelectObject(picture, oldPicture);
  DeleteObject(workBitmap);
  DeleteObject(pictureBitmap);
  DeleteObject(brush);
  DeleteDC(work);
  DeleteDC(picture);
  ReleaseDC(wnd, screen);
  DestroyWindow(wnd);
  return 0;
}
