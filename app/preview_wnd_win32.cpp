/*
 * Shows a still picture and a scrolling label inside a parent window whose handle is given as
 * text. StartPreviewMode creates a child window over the parent's client area and makes it the
 * application's main window. WM_CREATE starts the worker that draws the label and WM_DESTROY stops
 * it, while the window itself paints only the black background and the picture.
 */
#include "app/preview_wnd_win32.h"

#include <stdlib.h>

#include "app/preview_thread_win32.h"
#include "app/screensaver_app_win32.h"
#include "resources/resource_ids.h"

PreviewWnd::PreviewWnd() : picture(LoadBitmapA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDB_PREVIEW))) {}

PreviewWnd::~PreviewWnd() {
  if (picture) DeleteObject(picture);
}

LRESULT PreviewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_CREATE:
      return OnCreate(lParam);
    case WM_DESTROY:
      // The worker draws on this window, so it is stopped while the window still exists.
      // StopPreview accepts null, as when no worker could be started, and deletes the object, so
      // the pointer is cleared.
      StopPreview(previewThread);
      previewThread = nullptr;
      break;
    case WM_ERASEBKGND:
      return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    default:  // WM_LBUTTONDBLCLK among them: default handling only
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT PreviewWnd::OnCreate(LPARAM lParam) {
  if (CWnd::WindowProc(WM_CREATE, 0, lParam) == -1) return -1;
  PreviewThread* thread = new PreviewThread(this, &pictureWidth);
  // Created suspended so that previewThread and the priority are set before the worker begins to
  // run.
  if (!thread->CreateThread(CREATE_SUSPENDED)) {
    delete thread;  // no worker: the picture alone
    return 0;
  }
  previewThread = thread;
  thread->SetThreadPriority(THREAD_PRIORITY_NORMAL);
  thread->ResumeThread();
  return 0;
}

void PreviewWnd::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_hWnd, &paint);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, picture);
  BitBlt(dc, 0, 0, pictureWidth, pictureHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  EndPaint(m_hWnd, &paint);
}

// The picture covers only its own rectangle, so the rest of the window gets its black from here.
// TRUE tells the system that the background is done.
BOOL PreviewWnd::OnEraseBkgnd(HDC dc) {
  RECT all;
  GetClientRect(m_hWnd, &all);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  return TRUE;
}

BOOL StartPreviewMode(const char* parentHandle) {
  if (!parentHandle || !*parentHandle) return FALSE;  // the program requires the handle
  ScreenSaverApp* app = static_cast<ScreenSaverApp*>(AfxGetApp());
  // Text that does not begin with a number gives a null handle; area then stays empty, and
  // creating a WS_CHILD window without a parent fails.
  HWND parent = reinterpret_cast<HWND>((INT_PTR)atol(parentHandle));
  RECT area = {0, 0, 0, 0};
  GetClientRect(parent, &area);
  // Registration fails when the class already exists; a class that is really missing shows up as a
  // failed CreateEx.
  RegisterClassA(&app->windowClass);  // the result does not matter
  PreviewWnd* wnd = new PreviewWnd();
  // Set before the window is created, because the failure path reads it: if it still equals wnd,
  // the object has not been deleted yet.
  app->m_pMainWnd = wnd;
  if (!wnd->CreateEx(0, "SS4.3", nullptr, WS_CHILD | WS_VISIBLE, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, parent, nullptr)) {
    // a window that was made and destroyed again has deleted its object and left m_pMainWnd
    if (app->m_pMainWnd == wnd) {
      app->m_pMainWnd = nullptr;
      delete wnd;
    }
    return FALSE;
  }
  return TRUE;
}
