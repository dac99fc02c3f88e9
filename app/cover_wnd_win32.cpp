#include "app/cover_wnd_win32.h"

#include <vector>

#include "framework/app_win32.h"
#include "picture/show_picture.h"
#include "resources/resource_ids.h"
#include "show/play_env.h"

const char kCoverClassName[] = "SS4.3 cover";

namespace {

// The covers, their saver window and mode, and the layout they were made for. The show thread
// reads them while it presents; the main thread changes them under the same lock. Nothing done
// under the lock waits for another thread.
struct CoverState {
  CRITICAL_SECTION lock;
  HWND saver = nullptr;
  bool showCopies = false;
  std::vector<HWND> covers;
  std::vector<MonitorArea> layout;
  CoverState() { InitializeCriticalSection(&lock); }
  ~CoverState() { DeleteCriticalSection(&lock); }
};
CoverState g_state;

struct Locked {
  Locked() { EnterCriticalSection(&g_state.lock); }
  ~Locked() { LeaveCriticalSection(&g_state.lock); }
};

bool SameLayout(const std::vector<MonitorArea>& a, const std::vector<MonitorArea>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right || a[i].bottom != b[i].bottom ||
        a[i].primary != b[i].primary)
      return false;
  return true;
}

// The saver's client area, fitted into the cover's with its aspect kept and centred. Called with
// the lock held.
void CopyTo(HWND cover, HDC target, HDC source, int sourceW, int sourceH) {
  RECT area;
  if (!GetClientRect(cover, &area) || sourceW <= 0 || sourceH <= 0) return;
  const int w = area.right, h = area.bottom;
  if (w == sourceW && h == sourceH) {
    BitBlt(target, 0, 0, w, h, source, 0, 0, SRCCOPY);
    return;
  }
  SIZE fit = FitSize(sourceW, sourceH, w, h);
  SetStretchBltMode(target, COLORONCOLOR);
  StretchBlt(target, (w - fit.cx) / 2, (h - fit.cy) / 2, fit.cx, fit.cy, source, 0, 0, sourceW, sourceH, SRCCOPY);
}

void CopyFromSaver(HWND cover, HDC target) {
  RECT from;
  if (!IsWindow(g_state.saver) || !GetClientRect(g_state.saver, &from)) return;
  HDC source = GetDC(g_state.saver);
  if (!source) return;
  CopyTo(cover, target, source, from.right, from.bottom);
  ReleaseDC(g_state.saver, source);
}

LRESULT CALLBACK CoverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND saver = g_state.saver;
  switch (message) {
    case WM_MOUSEMOVE: {
      // in the saver's client coordinates, so that its first-position rule sees one pointer
      POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      MapWindowPoints(hwnd, saver, &p, 1);
      if (IsWindow(saver)) SendMessageA(saver, message, wParam, MAKELPARAM((WORD)p.x, (WORD)p.y));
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
      if (IsWindow(saver)) SendMessageA(saver, message, wParam, lParam);
      return 0;
    case WM_PAINT: {
      // black bars from the erase; a copy of the show's present screen, so that a cover made after
      // the show's last frame shows it too
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      if (dc) {
        Locked hold;
        if (g_state.showCopies) CopyFromSaver(hwnd, dc);
      }
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;  // the keyboard stays with the saver window
    case WM_CLOSE: return 0;                      // only the saver window closes, and takes the covers
    case WM_SYSCOMMAND:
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

void DestroyCovers() {
  std::vector<HWND> gone;
  {
    Locked hold;
    gone.swap(g_state.covers);
  }
  for (HWND cover : gone) DestroyWindow(cover);
}

int MakeCovers(HWND saver, bool showCopies, const std::vector<MonitorArea>& layout) {
  DestroyCovers();
  {
    Locked hold;
    g_state.saver = saver;
    g_state.showCopies = showCopies;
    g_state.layout = layout;
  }
  if (!RegisterCoverClass()) return 0;
  std::vector<HWND> made;
  for (const MonitorArea& m : layout) {
    if (m.primary || m.right <= m.left || m.bottom <= m.top) continue;
    HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCoverClassName, nullptr,
                                 WS_POPUP, m.left, m.top, m.right - m.left, m.bottom - m.top, nullptr, nullptr,
                                 AfxGetInstanceHandle(), nullptr);
    if (!cover) continue;  // a monitor left uncovered is no reason to end the saver
    made.push_back(cover);
  }
  {
    Locked hold;
    g_state.covers = made;
  }
  for (HWND cover : made) ShowWindow(cover, SW_SHOWNOACTIVATE);
  SetCoverCursor(IDC_BLANK_CURSOR);
  return (int)made.size();
}

}  // namespace

RECT PrimaryMonitorArea() {
  for (const MonitorArea& m : Env().Monitors())
    if (m.primary && m.right > m.left && m.bottom > m.top) return RECT{m.left, m.top, m.right, m.bottom};
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int CreateCoverWindows(HWND saver, bool showCopies) { return MakeCovers(saver, showCopies, Env().Monitors()); }

bool FollowDisplayLayout() {
  std::vector<MonitorArea> layout = Env().Monitors();
  HWND saver;
  bool showCopies;
  {
    Locked hold;
    if (SameLayout(layout, g_state.layout)) return false;
    saver = g_state.saver;
    showCopies = g_state.showCopies;
  }
  if (!IsWindow(saver)) return false;
  RECT primary = PrimaryMonitorArea();
  SetWindowPos(saver, HWND_TOPMOST, primary.left, primary.top, primary.right - primary.left,
               primary.bottom - primary.top, SWP_NOACTIVATE);
  MakeCovers(saver, showCopies, layout);  // after the move, so that they lie above the saver window
  return true;
}

void SetCoverCursor(UINT cursorId) {
  HWND first;
  {
    Locked hold;
    if (g_state.covers.empty()) return;
    first = g_state.covers.front();
  }
  HCURSOR cursor = LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(cursorId));
  SetClassLongPtrA(first, GCLP_HCURSOR, (LONG_PTR)cursor);  // the class is shared by all covers
}

void DestroyCoverWindows() {
  DestroyCovers();
  Locked hold;
  g_state.saver = nullptr;
  g_state.layout.clear();
}

void PresentToCovers() {
  Locked hold;
  if (!g_state.showCopies || g_state.covers.empty() || !IsWindow(g_state.saver)) return;
  RECT from;
  if (!GetClientRect(g_state.saver, &from)) return;
  HDC source = GetDC(g_state.saver);
  if (!source) return;
  for (HWND cover : g_state.covers) {
    HDC target = GetDC(cover);
    if (!target) continue;
    CopyTo(cover, target, source, from.right, from.bottom);
    ReleaseDC(cover, target);
  }
  ReleaseDC(g_state.saver, source);
}
