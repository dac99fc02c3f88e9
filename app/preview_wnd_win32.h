// PreviewWnd: the child window drawn inside the Display Properties' preview area. It paints the
// preview picture (bitmap 144) at its left; its PreviewThread scrolls the saver's name to the right
// of it. The object deletes itself after its window.
#pragma once
#include <windows.h>

#include "framework/wnd_win32.h"

class PreviewThread;

class PreviewWnd : public CWnd {
 public:
  PreviewWnd();
  ~PreviewWnd() override;

  HBITMAP picture = nullptr;  // 96 x 112, 8 bits per pixel
  PreviewThread* previewThread = nullptr;
  int pictureWidth = 97;      // also the left edge of the text area
  int pictureHeight = 112;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

 private:
  LRESULT OnCreate(LPARAM lParam);
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
};

// The preview mode: a PreviewWnd as the main window, filling the client area of the window whose
// decimal handle is given. FALSE when there is no handle or the window cannot be created.
BOOL StartPreviewMode(const char* parentHandle);
