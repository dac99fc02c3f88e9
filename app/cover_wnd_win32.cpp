/*
 * Blacks out the secondary monitors with one popup window each and passes mouse and key input from
 * them to the saver window. CreateCoverWindows records the saver's handle and the list of covers,
 * CoverProc uses the handle as the target of the input, and DestroyCoverWindows resets both. The
 * covers share one window class, which is registered once and outlives any single set of covers.
 */
#include "app/cover_wnd_win32.h"

#include <vector>

#include "framework/app_win32.h"
#include "resources/resource_ids.h"
#include "show/play_env.h"

const char kCoverClassName[] = "SS4.3 cover";

namespace {

HWND g_saver = nullptr;
std::vector<HWND> g_covers;

LRESULT CALLBACK CoverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      // in the saver's client coordinates, so that its first-position rule sees one pointer
      POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      // With the saver at screen x 0 and a cover starting at x 1920, x 10 on the cover becomes x
      // 1930 for the saver. A cover to the left gives negative values, which survive the WORD
      // casts as 16-bit two's complement.
      MapWindowPoints(hwnd, g_saver, &p, 1);
      if (IsWindow(g_saver)) SendMessageA(g_saver, message, wParam, MAKELPARAM((WORD)p.x, (WORD)p.y));
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (IsWindow(g_saver)) SendMessageA(g_saver, message, wParam, lParam);
      return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;  // the keyboard stays with the saver window
    case WM_CLOSE: return 0;                      // only the saver window closes, and takes the covers
    case WM_SYSCOMMAND:
      // The default procedure would answer SC_SCREENSAVE by starting a screen saver while this one
      // is running.
      if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool RegisterCoverClass() {
  WNDCLASSA existing;
  HINSTANCE instance = AfxGetInstanceHandle();
  // Registering the same name twice fails, so a class left from earlier covers counts as success.
  if (GetClassInfoA(instance, kCoverClassName, &existing)) return true;
  WNDCLASSA wc;
  ZeroMemory(&wc, sizeof wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = CoverProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(instance, MAKEINTRESOURCEA(IDC_BLANK_CURSOR));
  wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  wc.lpszClassName = kCoverClassName;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

int CreateCoverWindows(HWND saver) {
  // This also clears g_saver, so the new handle has to be set after it.
  DestroyCoverWindows();
  g_saver = saver;
  if (!RegisterCoverClass()) return 0;
  for (const MonitorArea& m : Env().Monitors()) {
    // The primary monitor belongs to the saver window itself, and an empty rectangle has nothing
    // to cover.
    if (m.primary || m.right <= m.left || m.bottom <= m.top) continue;
    HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCoverClassName, nullptr,
                                 WS_POPUP, m.left, m.top, m.right - m.left, m.bottom - m.top, nullptr, nullptr,
                                 AfxGetInstanceHandle(), nullptr);
    if (!cover) continue;  // a monitor left uncovered is no reason to end the saver
    ShowWindow(cover, SW_SHOWNOACTIVATE);
    g_covers.push_back(cover);
  }
  // The class may still carry the visible cursor from an earlier set of covers, so the blank one
  // is put back for the new windows.
  SetCoverCursor(IDC_BLANK_CURSOR);
  return (int)g_covers.size();
}

void SetCoverCursor(UINT cursorId) {
  // The class can only be changed through one of its windows, so without a cover there is nothing
  // to work on.
  if (g_covers.empty()) return;
  HCURSOR cursor = LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(cursorId));
  SetClassLongPtrA(g_covers.front(), GCLP_HCURSOR, (LONG_PTR)cursor);  // the class is shared by all covers
}

void DestroyCoverWindows() {
  for (HWND cover : g_covers) DestroyWindow(cover);
  g_covers.clear();
  g_saver = nullptr;
}
