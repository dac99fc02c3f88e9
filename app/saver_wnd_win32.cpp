#include "app/saver_wnd_win32.h"

#include "app/calibrate_win32.h"
#include "app/cover_wnd_win32.h"
#include "app/password_dlg_win32.h"
#include "app/scene_thread_win32.h"
#include "app/screensaver_app_win32.h"
#include "app/settings_dlg_win32.h"
#include "app/stop_timing_win32.h"
#include "framework/gdi_win32.h"
#include "framework/present_win32.h"
#include "resources/dialog_ids.h"
#include "resources/resource_ids.h"

static ScreenSaverApp* App() { return static_cast<ScreenSaverApp*>(AfxGetApp()); }

SaverWnd::SaverWnd() { InitializeCriticalSection(&linkLock); }

SaverWnd::~SaverWnd() { DeleteCriticalSection(&linkLock); }

BOOL SaverWnd::PreTranslateMessage(MSG* msg) {
  return msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4;
}

void SaverWnd::SetFill(COLORREF colour) {
  fillColour = colour;
  // The repaint runs on the window's own thread, so a call from the show thread waits until that
  // thread handles it. That is why Stop keeps handling sent messages while it waits.
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void SaverWnd::SetLink(const CString& text, int key) {
  EnterCriticalSection(&linkLock);
  linkText = text;
  linkKey = key;
  LeaveCriticalSection(&linkLock);
}

void SaverWnd::ClearLink() {
  EnterCriticalSection(&linkLock);
  linkKey = -1;
  linkText.Empty();
  LeaveCriticalSection(&linkLock);
}

bool SaverWnd::ExitIfAllowed(UINT entryId) {
  if (ReadSetting(IDS_STANDARD, 1) == 1 || ReadSetting(entryId, 0) == 1) {
    NoteStopInput();
    PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

void SaverWnd::SetClassCursor(UINT cursorId) {
  SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, (LONG_PTR)LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(cursorId)));
}

LRESULT SaverWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
      if (firstMouseX == -1 && firstMouseY == -1) {
        firstMouseX = x;
        firstMouseY = y;
      } else if (x != firstMouseX || y != firstMouseY) {
        ExitIfAllowed(IDS_MOUSE_MOVE);
      }
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN: ExitIfAllowed(IDS_BUTTON_DOWN); break;
    case WM_KEYDOWN: OnKeyDown(wParam); break;
    case WM_SYSKEYDOWN: ExitIfAllowed(IDS_KEY_DOWN); break;
    case WM_CLOSE: OnClose(); return 0;
    case WM_CREATE: return OnCreate(lParam);
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: ExitIfAllowed(IDS_DOUBLE_CLICK); break;
    case WM_ERASEBKGND: return OnEraseBkgnd((HDC)wParam);
    case WM_SYSCOMMAND:
      if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
      break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_DISPLAYCHANGE: FollowDisplayLayout(); break;
    case WM_TIMER:
      // Wine tells no window when monitors come, go or change size: the layout is watched as well
      if (wParam == kLayoutTimer) {
        FollowDisplayLayout();
        return 0;
      }
      break;
    case MM_MCINOTIFY: {
      CSceneThread* thread = App()->sceneThread;
      UINT device = thread ? thread->SequencerDeviceId() : 0;
      if (device != 0 && (UINT)lParam == device) thread->OnSequencerDone(wParam, lParam);
      return 0;
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

int SaverWnd::OnCreate(LPARAM lParam) {
  if (CWnd::WindowProc(WM_CREATE, 0, lParam) == -1) return -1;
  SetClassCursor(IDC_BLANK_CURSOR);
  App()->Calibrate();
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, nullptr, 0);
  mute = ReadSetting(IDS_MUTE, 0) != 0;
  SetTimer(m_hWnd, kLayoutTimer, kLayoutCheckMs, nullptr);
  return 0;
}

void SaverWnd::OnKeyDown(WPARAM key) {
  EnterCriticalSection(&linkLock);
  bool take = (linkKey == 0 && key == VK_RETURN) || (linkKey == 1 && key == VK_F12) ||
              (linkKey == 2 && key == VK_SPACE) ||
              (linkKey == 3 && (key == VK_RETURN || key == VK_F12 || key == VK_SPACE));
  if (take) App()->pendingLink = linkText;
  LeaveCriticalSection(&linkLock);
  if (!ExitIfAllowed(IDS_KEY_DOWN) && key == VK_ESCAPE && ReadSetting(IDS_ESCAPE, 0) == 1) {
    NoteStopInput();
    PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
  }
}

// Windows' own password option for screen savers: 0 when the key or the value is missing. Windows
// keeps it as the text "0" or "1"; a text is read as its number, since the bytes of "0" are not 0.
static DWORD ReadUsePasswordOption() {
  DWORD value = 0;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  BYTE data[16] = {};
  // One byte less than the zeroed buffer, so a zero always remains to end the digit loop.
  DWORD type = 0, size = sizeof data - 1;
  if (RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type, data, &size) == ERROR_SUCCESS) {
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      // "12" gives 1, then 1 * 10 + 2 = 12; empty text gives 0.
      for (const BYTE* p = data; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (DWORD)(*p - '0');
    } else {
      CopyMemory(&value, data, sizeof value);
    }
  }
  RegCloseKey(key);
  return value;
}

void SaverWnd::OnClose() {
  // close requests queued behind the one being asked about (a burst of moves) reach this handler
  // from the dialog's own loop; they are dropped rather than stacking a second dialog
  if (askingPassword) return;
  CString stored = ReadStoredPassword();
  DWORD usePassword = ReadUsePasswordOption();
  SetClassCursor(IDC_VISIBLE_CURSOR);
  SetCoverCursor(IDC_VISIBLE_CURSOR);
  ShowCursor(TRUE);
  HWND self = m_hWnd;
  if (usePassword != 0 && !stored.IsEmpty()) {
    PasswordDlg dialog(stored, m_hWnd);
    askingPassword = true;
    INT_PTR answer = dialog.DoModal();
    askingPassword = false;
    if (answer == IDOK) {
      CWnd::WindowProc(WM_CLOSE, 0, 0);  // destroys the window (and this object)
    } else {
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(m_hWnd, &p);
      // The pointer moved while the dialog was up. Its present place becomes the new reference, or
      // the next mouse message would ask again.
      firstMouseX = p.x;
      firstMouseY = p.y;
    }
  } else {
    CWnd::WindowProc(WM_CLOSE, 0, 0);
  }
  // The class outlives the window; restore it by the handle kept before a possible destruction.
  SetClassLongPtrA(self, GCLP_HCURSOR, (LONG_PTR)LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDC_BLANK_CURSOR)));
  SetCoverCursor(IDC_BLANK_CURSOR);
  ShowCursor(FALSE);
}

void SaverWnd::OnDestroy() {
  KillTimer(m_hWnd, kLayoutTimer);
  SetPresentHook(nullptr);
  DestroyCoverWindows();
  if (CSceneThread* thread = App()->sceneThread) thread->Stop();
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, nullptr, 0);
  PostQuitMessage(0);
  LogStopClose();
}

BOOL SaverWnd::OnEraseBkgnd(HDC dc) {
  RECT box;
  if (GetClipBox(dc, &box) == ERROR) return TRUE;
  CBrush brush(fillColour);
  FillRect(dc, &box, brush.m_hObject);
  return TRUE;
}

BOOL StartSaverMode() {
  ScreenSaverApp* app = App();
  if (!RegisterClassA(&app->windowClass)) return FALSE;
  SaverWnd* wnd = new SaverWnd();
  app->m_pMainWnd = wnd;
  const RECT primary = PrimaryMonitorArea();
  if (!wnd->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "SS4.3", nullptr, WS_POPUP | WS_VISIBLE, primary.left,
                     primary.top, primary.right - primary.left, primary.bottom - primary.top, nullptr, nullptr)) {
    // a window that was made and destroyed again has deleted its object and left m_pMainWnd
    if (app->m_pMainWnd == wnd) {
      app->m_pMainWnd = nullptr;
      delete wnd;
    }
    return FALSE;
  }
  // after the saver window, so that they lie above it; with the show on every monitor, each frame
  // the show thread presents is handed to the covers
  const bool everyMonitor = ReadSetting(IDS_EVERY_MONITOR, 0) != 0;
  CreateCoverWindows(wnd->m_hWnd, everyMonitor);
  if (everyMonitor) SetPresentHook(PresentToCovers);
  CSceneThread* thread = new CSceneThread(wnd, &app->loopsPerSecond, nullptr);
  app->sceneThread = thread;
  if (!thread->CreateThread(CREATE_SUSPENDED)) {
    app->sceneThread = nullptr;
    delete thread;
    wnd->DestroyWindow();
    return FALSE;
  }
  thread->SetThreadPriority(THREAD_PRIORITY_NORMAL);
  thread->ResumeThread();
  return TRUE;
}
