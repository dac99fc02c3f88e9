/*
 * Shows videos through MCI in child windows of one shared class, in two ways. VideoPlayerWnd is
 * driven by WM_COMMAND messages: an open stores the device id, a play sizes the window to the
 * video and returns without waiting, and stop and close use the stored id. VideoWaitWnd runs the
 * whole sequence in PlayAndWait, which handles messages until MCI's notification sets ended or the
 * stop event is set. In both, a device id of zero means that none is open, and SendSimple then
 * fails without calling MCI.
 */
#include "media/video_wnd_win32.h"

#include <digitalv.h>

#include "framework/app_win32.h"

static const char kVideoClass[] = "SsVideo";
static const UINT kVideoCursor = 131;  // the application's blank cursor
static const DWORD kMciChildStyle = WS_CHILD | WS_VISIBLE;

static const char* VideoClass() {
  WNDCLASSA wc;
  // Registered on first use only; later windows of either kind find the class and share it.
  if (!GetClassInfoA(AfxGetInstanceHandle(), kVideoClass, &wc)) {
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(kVideoCursor));
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = kVideoClass;
    RegisterClassA(&wc);
  }
  return kVideoClass;
}

static MCIDEVICEID OpenVideoDevice(const char* file, HWND parent, DWORD flags) {
  MCI_DGV_OPEN_PARMSA p;
  ZeroMemory(&p, sizeof p);
  p.lpstrElementName = const_cast<char*>(file);
  p.dwStyle = kMciChildStyle;
  p.hWndParent = parent;
  if (mciSendCommandA(0, MCI_OPEN, flags, (DWORD_PTR)&p)) return 0;
  return p.wDeviceID;
}

static MCIERROR SendSimple(MCIDEVICEID device, UINT message, HWND callback, DWORD flags) {
  if (!device) return MCIERR_INVALID_DEVICE_ID;
  MCI_GENERIC_PARMS p = {(DWORD_PTR)callback};
  return mciSendCommandA(device, message, flags, (DWORD_PTR)&p);
}

bool GetVideoSourceSize(MCIDEVICEID device, int* width, int* height) {
  MCI_DGV_RECT_PARMS p;
  ZeroMemory(&p, sizeof p);
  if (mciSendCommandA(device, MCI_WHERE, MCI_DGV_WHERE_SOURCE, (DWORD_PTR)&p)) return false;
  *width = p.rc.right - p.rc.left;  // MCI rectangles hold the size in right and bottom
  *height = p.rc.bottom - p.rc.top;
  return true;
}

// ---- VideoPlayerWnd ----------------------------------------------------------------------------

BOOL VideoPlayerWnd::Create(HWND parent) {
  if (!CreateEx(0, VideoClass(), nullptr, WS_CHILD, 0, 0, 0, 0, parent, (HMENU)(INT_PTR)kVideoPlayerId))
    return FALSE;
  ShowCursor(FALSE);
  return TRUE;
}

LRESULT VideoPlayerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The file name and the POINT are read through lParam while the message is handled, so the
  // sender must keep them valid until then.
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case kVideoOpen: OpenVideo((const char*)lParam); return 0;
      case kVideoPlay: PlayVideo(lParam == 0); return 0;
      case kVideoStop: StopVideo(); return 0;
      case kVideoClose: CloseVideo(); return 0;
      // Only stored here: the window moves there at the next kVideoPlay, so the position has to
      // come before the play.
      case kVideoPosition: position = *(const POINT*)lParam; return 0;
    }
  } else if (message == WM_DESTROY) {
    StopVideo();
    CloseVideo();
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void VideoPlayerWnd::OpenVideo(const char* file) {
  fileName = file;
  MCIDEVICEID device =
      OpenVideoDevice(file, m_hWnd, MCI_OPEN_ELEMENT | MCI_WAIT | MCI_DGV_OPEN_WS | MCI_DGV_OPEN_PARENT);
  if (!device) return;
  SetClassLongPtrA(m_hWnd, GCLP_HCURSOR,
                   (LONG_PTR)LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(kVideoCursor)));
  deviceId = device;
}

void VideoPlayerWnd::PlayVideo(bool repeat) {
  if (!deviceId) return;
  int w = 0, h = 0;
  GetVideoSourceSize(deviceId, &w, &h);
  MoveWindow(m_hWnd, 0, 0, w, h, FALSE);
  videoWidth = w;
  videoHeight = h;
  MoveWindow(m_hWnd, position.x, position.y, w, h, TRUE);
  ShowWindow(m_hWnd, SW_SHOW);
  MCI_DGV_PLAY_PARMS p;
  ZeroMemory(&p, sizeof p);
  p.dwCallback = (DWORD_PTR)m_hWnd;
  mciSendCommandA(deviceId, MCI_PLAY, MCI_NOTIFY | (repeat ? MCI_DGV_PLAY_REPEAT : 0), (DWORD_PTR)&p);
}

void VideoPlayerWnd::StopVideo() { SendSimple(deviceId, MCI_STOP, nullptr, MCI_WAIT); }

void VideoPlayerWnd::CloseVideo() {
  // With no device open SendSimple returns an error, and the window's visibility stays as it is.
  if (SendSimple(deviceId, MCI_CLOSE, nullptr, MCI_WAIT) == 0) ShowWindow(m_hWnd, SW_HIDE);
  deviceId = 0;  // a closed id may be handed to the next device opened, the sequencer's too
}

// ---- VideoWaitWnd ------------------------------------------------------------------------------

VideoWaitWnd::~VideoWaitWnd() {
  if (m_hWnd) DestroyWindow();
  // PlayAndWait sets fileName before any step that can fail, so the file goes even when its video
  // never opened.
  if (!fileName.IsEmpty()) DeleteFileA(fileName);
}

bool VideoWaitWnd::PlayAndWait(int repeat, int x, int y, HWND parent, const char* file) {
  fileName = file;
  if (!CreateEx(0, VideoClass(), nullptr, WS_CHILD, x, y, 0, 0, parent, (HMENU)(INT_PTR)kVideoWaitId))
    return false;
  deviceId = OpenVideoDevice(file, m_hWnd, MCI_OPEN_ELEMENT | MCI_DGV_OPEN_WS | MCI_DGV_OPEN_PARENT);
  if (!deviceId) return false;
  // Handed out before the wait below, because PlayAndWait returns only after the play and the id
  // would be of no use by then.
  if (deviceOut) *deviceOut = deviceId;
  GetVideoSourceSize(deviceId, &videoWidth, &videoHeight);
  MoveWindow(m_hWnd, 0, 0, videoWidth, videoHeight, FALSE);
  MoveWindow(m_hWnd, x, y, videoWidth, videoHeight, TRUE);
  ShowCursor(FALSE);
  ShowWindow(m_hWnd, SW_SHOW);
  if (mute) {
    MCI_DGV_SET_PARMS s;
    ZeroMemory(&s, sizeof s);
    s.dwAudio = MCI_SET_AUDIO_ALL;
    mciSendCommandA(deviceId, MCI_SET, MCI_SET_AUDIO | MCI_SET_OFF, (DWORD_PTR)&s);
  }
  MCI_DGV_PLAY_PARMS p;
  ZeroMemory(&p, sizeof p);
  p.dwCallback = (DWORD_PTR)m_hWnd;
  // Cleared before the play command, since the notification may follow at once and must not be
  // overwritten.
  ended = false;
  // Only -1 plays once; 0 repeats like any other value, and such a play normally ends through
  // stopEvent.
  if (mciSendCommandA(deviceId, MCI_PLAY, MCI_NOTIFY | (repeat != -1 ? MCI_DGV_PLAY_REPEAT : 0), (DWORD_PTR)&p) != 0)
    return true;  // nothing plays, nothing will notify
  while (!ended) {
    const DWORD n = stopEvent ? 1 : 0;
    // With a stop event n is 1, so WAIT_OBJECT_0 means stop and WAIT_OBJECT_0 + 1 means messages;
    // without one n is 0 and WAIT_OBJECT_0 itself means messages, hence the test of n below.
    const DWORD r = MsgWaitForMultipleObjects(n, &stopEvent, FALSE, INFINITE, QS_ALLINPUT);
    if (r == WAIT_FAILED || (n && r == WAIT_OBJECT_0)) break;
    MSG msg;
    // The queue is emptied before waiting again, because the wait wakes for new input only and
    // would sleep on messages already seen.
    while (!ended && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return true;
}

LRESULT VideoWaitWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Success, abort or supersession: whichever way the play ended, the wait is over.
  if (message == MM_MCINOTIFY && (MCIDEVICEID)lParam == deviceId) {
    ended = true;
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// Keeps deviceId, so that Close can still release the device afterwards.
void VideoWaitWnd::Stop() { SendSimple(deviceId, MCI_STOP, m_hWnd, MCI_WAIT); }

void VideoWaitWnd::Close() {
  SendSimple(deviceId, MCI_CLOSE, m_hWnd, MCI_WAIT);
  deviceId = 0;
}
