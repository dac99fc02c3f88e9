/*
 * Connects window handles to CWnd objects. CreateEx leaves the object in t_creating, and
 * AfxWndProc attaches it to the window at the first message, so messages sent during creation
 * already reach WindowProc. From then on the window's user data holds the pointer, until
 * WM_NCDESTROY detaches it.
 */
#include "framework/wnd_win32.h"

#include "framework/app_win32.h"

// The object whose window is being created on this thread: its first message attaches it.
static thread_local CWnd* t_creating = nullptr;

CWnd::~CWnd() {
  // The subclass part is already gone here, so the messages of this destruction reach CWnd's own
  // WindowProc; a subclass that must see them has to destroy its window earlier.
  if (m_hWnd) DestroyWindow();
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, void* param) {
  // Saved and restored because a window may be created while another creation is in progress on
  // this thread.
  CWnd* outer = t_creating;
  t_creating = this;
  HWND hwnd = CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                              AfxGetInstanceHandle(), param);
  t_creating = outer;
  if (!hwnd) return FALSE;
  m_hWnd = hwnd;
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  // User data is read as a CWnd pointer only when the window uses AfxWndProc; other windows may
  // keep anything there.
  if (!hwnd || GetWindowLongPtrA(hwnd, GWLP_WNDPROC) != (LONG_PTR)AfxWndProc) return nullptr;
  return reinterpret_cast<CWnd*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = reinterpret_cast<CWnd*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!wnd && t_creating) {
    wnd = t_creating;
    // Cleared at once, so that a further window created from within these messages is not attached
    // to the same object.
    t_creating = nullptr;
    wnd->m_hWnd = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(wnd));
  }
  if (!wnd) return DefWindowProcA(hwnd, message, wParam, lParam);
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    wnd->m_hWnd = nullptr;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == wnd) {
      app->m_pMainWnd = nullptr;
      PostQuitMessage(0);
    }
    wnd->PostNcDestroy();  // may delete the object
  }
  return result;
}
