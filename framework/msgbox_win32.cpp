#include <windows.h>

#include "framework/app_win32.h"
#include "framework/msgbox.h"
#include "framework/testlog_win32.h"
#include "framework/wnd_win32.h"

// A box owned by the main window, captioned with the application name. Under the test seam the
// text goes to the test log and the answer is IDOK.
int PlatformMessageBox(const char* text, UINT type) {
  if (TestLogEnabled()) {
    TestLogAppend("msgbox: ", text);
    return IDOK;
  }
  CWinApp* app = AfxGetApp();
  HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
  return MessageBoxA(owner, text, app ? app->appName.c_str() : "", type);
}
