// CWnd: a window handle with its object. Every window of a class registered with AfxWndProc reaches
// its object's WindowProc; a subclass handles its messages there (its message map) and passes the
// rest to the base. The object of the application's main window ends the message loop when its
// window is destroyed.
#pragma once
#include <windows.h>

#include "framework/object.h"

class CWnd : public CObject {
 public:
  CWnd() = default;
  ~CWnd() override;  // destroys a window that still exists
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                int width, int height, HWND parent, HMENU menu, void* param = nullptr);
  BOOL DestroyWindow();
  HWND GetSafeHwnd() const { return m_hWnd; }
  // The object of a window created through CreateEx, or nullptr.
  static CWnd* FromHandle(HWND hwnd);

  // The message loop offers each message here first; TRUE swallows it.
  virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }

  HWND m_hWnd = nullptr;

 protected:
  // The message map: handles one message; the base calls DefWindowProcA.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // After the last message (WM_NCDESTROY); the window handle is already detached.
  virtual void PostNcDestroy() {}

  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
};

// The framework's standard window procedure, for window classes whose windows are CWnd objects.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
