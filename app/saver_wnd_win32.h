// SaverWnd: the full-screen, top-most window of the saver mode. It turns input into close requests
// by the exit settings, asks for the password before it closes when Windows' option is on, hides
// the pointer, keeps the screen's fill colour and the offered link, and stops the show thread when
// it is destroyed. It keeps to the primary monitor when the display's layout changes, with the
// covers of the other monitors remade (cover_wnd_win32.h). The object deletes itself after its
// window.
#pragma once
#include <windows.h>

#include "framework/cstring.h"
#include "framework/wnd_win32.h"

class SaverWnd : public CWnd {
 public:
  SaverWnd();
  ~SaverWnd() override;

  // Alt+F4 (WM_SYSKEYDOWN with VK_F4) is swallowed before it is translated or dispatched.
  BOOL PreTranslateMessage(MSG* msg) override;

  // Called on the show thread.
  void SetFill(COLORREF colour);  // stores the colour and repaints the whole window at once
  COLORREF GetFillColour() const { return fillColour; }
  void SetLink(const CString& text, int key);
  void ClearLink();

  // Posts WM_CLOSE when the profile allows this input ("Standard" = 1, or the entry = 1).
  bool ExitIfAllowed(UINT entryId);

  BYTE mute = 0;
  int firstMouseX = -1, firstMouseY = -1;
  volatile COLORREF fillColour = 0;
  CString linkText;
  int linkKey = -1;  // -1 none, 0 Enter, 1 F12, 2 Space, 3 any of these

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

 private:
  int OnCreate(LPARAM lParam);
  void OnKeyDown(WPARAM key);
  void OnClose();
  void OnDestroy();
  BOOL OnEraseBkgnd(HDC dc);
  void SetClassCursor(UINT cursorId);

  static const UINT_PTR kLayoutTimer = 1;
  static const UINT kLayoutCheckMs = 500;
  CRITICAL_SECTION linkLock;  // linkText and linkKey change together
  bool askingPassword = false;
};

// The saver mode after the show is loaded: register the class, create the window and start the
// show thread. FALSE when the mode cannot start (nothing is left behind then).
BOOL StartSaverMode();
