// Windows in which MCI shows the show's videos, as children of the saver window. VideoPlayerWnd
// lives for the whole show, on the main thread, and is driven by WM_COMMAND messages from the show
// thread; a VideoWaitWnd is made on the show thread for one video that the show waits for.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include "framework/cstring.h"
#include "framework/wnd_win32.h"

enum VideoCommand {
  kVideoOpen = 100,      // lParam: the file name
  kVideoPlay = 110,      // lParam: 0 repeats, anything else plays once
  kVideoStop = 120,
  kVideoClose = 130,     // and hide
  kVideoPosition = 140,  // lParam: a POINT on the parent
};

const int kVideoPlayerId = 75000;
const int kVideoWaitId = 0x800C;

class VideoPlayerWnd : public CWnd {
 public:
  // The hidden child (style WS_CHILD only, empty rectangle); hides the mouse cursor once.
  BOOL Create(HWND parent);

  CString fileName;
  MCIDEVICEID deviceId = 0;
  int videoWidth = 0, videoHeight = 0;
  POINT position = {0, 0};

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OpenVideo(const char* file);
  void PlayVideo(bool repeat);
  void StopVideo();
  void CloseVideo();
};

class VideoWaitWnd : public CWnd {
 public:
  ~VideoWaitWnd() override;  // destroys the window, then deletes the file
  // Plays file once (repeat -1) or repeating at (x, y) of parent and returns when MCI's play has
  // ended, or at once when stopEvent is set. It waits itself, handling this thread's messages,
  // rather than in MCI's play: MCI under Wine takes a stop only from the thread that opened the
  // device, and a thread inside a waited play answers no message sent to its windows.
  bool PlayAndWait(int repeat, int x, int y, HWND parent, const char* file);
  void Stop();
  void Close();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  MCIDEVICEID deviceId = 0;
  int videoWidth = 0, videoHeight = 0;
  BYTE mute = 0;
  CString fileName;
  volatile MCIDEVICEID* deviceOut = nullptr;  // receives the device id once it is open
  HANDLE stopEvent = nullptr;                  // the show's stop event (may be none)
  bool ended = false;                          // the play's notification came
};

// The video's own size from MCI_WHERE with the source flag; false when MCI has none.
bool GetVideoSourceSize(MCIDEVICEID device, int* width, int* height);
