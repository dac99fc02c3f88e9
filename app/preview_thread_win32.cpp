/*
 * Scrolls a vertical label through the preview window from a worker thread. The constructor draws
 * the label into a bitmap and works out the start position; InitInstance then only copies that
 * bitmap to the window, one step higher each time, until stopEvent is set. StopPreview ends the
 * loop, waits for the thread and deletes the object, whose destructor frees the bitmap, font and
 * events.
 */
#include "app/preview_thread_win32.h"

#include "framework/app_win32.h"
#include "framework/dc_win32.h"
#include "framework/wnd_win32.h"

namespace {
const COLORREF kLabelColour = 0x00FFFFDC;
const DWORD kFrameMs = 20;
}  // namespace

PreviewThread::PreviewThread(CWnd* window, const int* pictureWidth) : window_(window->GetSafeHwnd()) {
  m_pMainWnd = window;
  // StopPreview deletes the object and still needs its handles after the loop, so the framework
  // must not delete it when the thread ends.
  m_bAutoDelete = FALSE;
  labelFont = CreateFontA(-11, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  CWinApp* app = AfxGetApp();
  const CString text = app ? app->appName : CString();
  const int n = (int)text.GetLength();

  CClientDC client(window_);
  HDC dc = CreateCompatibleDC(client);
  HGDIOBJ oldFont = SelectObject(dc, labelFont);
  TEXTMETRICA metrics;
  ZeroMemory(&metrics, sizeof metrics);
  GetTextMetricsA(dc, &metrics);
  const int charWidth = metrics.tmMaxCharWidth, charHeight = metrics.tmHeight;
  stripWidth = 2 * charWidth;
  // The extra scrollStep rows at the bottom stay black and wipe out what the last character leaves
  // behind when the strip moves up.
  stripHeight = n * charHeight + scrollStep;
  RECT client_rect = {0, 0, 0, 0};
  GetClientRect(window_, &client_rect);

  // Made to match the window's DC: a new memory DC holds a monochrome bitmap, and a strip matching
  // that would lose its colour.
  strip = CreateCompatibleBitmap(client, stripWidth, stripHeight);
  HGDIOBJ oldBitmap = SelectObject(dc, strip);
  PatBlt(dc, 0, 0, stripWidth, stripHeight, BLACKNESS);
  COLORREF oldColour = SetTextColor(dc, kLabelColour);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
  for (int i = 0; i < n; ++i) TextOutA(dc, charWidth, i * charHeight, text.c_str() + i, 1);
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  // A bitmap can be selected into only one DC at a time, so the strip must be released here before
  // InitInstance selects it.
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteDC(dc);

  stripY = client_rect.bottom;  // just below the visible area
  // Centres the strip in the space right of the picture: with a picture 60 wide, a window 150 wide
  // and a strip 30 wide, x is 60 + (150 - 30 - 60) / 2 = 90.
  stripX = *pictureWidth + (client_rect.right - stripWidth - *pictureWidth - client_rect.left) / 2;
  stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  finishedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

PreviewThread::~PreviewThread() {
  if (labelFont) DeleteObject(labelFont);
  if (strip) DeleteObject(strip);
  if (stopEvent) CloseHandle(stopEvent);
  if (finishedEvent) CloseHandle(finishedEvent);
}

BOOL PreviewThread::InitInstance() {
  CClientDC screen(window_);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, strip);
  RECT box = {0, 0, 0, 0};
  GetClientRect(window_, &box);
  do {
    BitBlt(screen, stripX, stripY, stripWidth, stripHeight, dc, 0, 0, SRCCOPY);
    stripY -= scrollStep;
    // For a strip 71 high and a box top of 0, positions down to -70 still show a row; at -71 the
    // strip is out of sight and starts again.
    if (box.top - stripHeight < stripY)
      Sleep(kFrameMs);
    else
      stripY = box.bottom;  // the strip has left the top: again from below, without a pause
  } while (WaitForSingleObject(stopEvent, 0) != WAIT_OBJECT_0);
  SelectObject(dc, old);
  DeleteDC(dc);
  return FALSE;
}

void PreviewThread::Delete() {
  SetEvent(finishedEvent);
  CWinThread::Delete();
}

void StopPreview(PreviewThread* thread) {
  if (!thread) return;
  SetEvent(thread->stopEvent);
  WaitForSingleObject(thread->finishedEvent, INFINITE);
  // Delete sets finishedEvent and then goes on using the object, so the thread itself must have
  // ended before the object is freed.
  WaitForSingleObject(thread->m_hThread, INFINITE);
  delete thread;
}
