// PreviewThread: the worker of the preview window. It draws the saver's name once, one character
// under the other, into a strip bitmap, and moves the strip up through the window one pixel every
// 20 ms, starting again from the bottom once it has left the top. Its owner stops and deletes it.
#pragma once
#include <windows.h>

#include "framework/thread_win32.h"

class PreviewThread : public CWinThread {
 public:
  // Built on the window's thread while the window is created; pictureWidth is the window's field.
  PreviewThread(CWnd* window, const int* pictureWidth);
  ~PreviewThread() override;

  BOOL InitInstance() override;  // the scroll loop; FALSE when it ends
  void Delete() override;        // sets finishedEvent, then the framework's Delete

  int stripX = 0, stripY = 0;
  HFONT labelFont = nullptr;
  HBITMAP strip = nullptr;
  int stripWidth = 0, stripHeight = 0;
  int scrollStep = 1;
  HANDLE stopEvent = nullptr, finishedEvent = nullptr;

 private:
  HWND window_;
};

// Sets the worker's stop event, waits until it has finished and its thread has ended, deletes it.
void StopPreview(PreviewThread* thread);
