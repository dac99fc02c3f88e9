// CSceneThread: the show thread. It plays the loaded items one after the other on the saver window
// and is what they lean on while they play (stop event, calibrated wait, the window's fill and
// link). With the calibration flag set it only counts tests of its stop event until stopped.
#pragma once
#include <windows.h>

#include "framework/present_win32.h"

#include "framework/thread_win32.h"
#include "media/media_players_win32.h"
#include "show/scene.h"

class SaverWnd;

class CSceneThread : public CWinThread, public SceneContext {
 public:
  // saverWnd: the thread's main window; loopsPerSecond: the application's field; calibrationFlag:
  // nonzero for the counting run (may be null).
  CSceneThread(SaverWnd* saverWnd, DWORD* loopsPerSecond, const int* calibrationFlag);
  ~CSceneThread() override;

  BOOL InitInstance() override;  // the count or the show; always FALSE
  void Delete() override;        // sets finishedEvent
  // On the main thread: ends the show and returns once the thread has ended, or after
  // kStopWaitMs (said in the test log), so that a thread that hangs cannot keep the process alive.
  // Sent messages to this thread's windows are handled while it waits, so a show thread inside
  // SendMessage can finish.
  void Stop();
  static const DWORD kStopWaitMs = 3000;
  // The stop flag, then the stop event: what Stop starts with. A stop is asked for only this way.
  void RequestStop();

  // SceneContext
  // A flag read, cheap enough for the drawing to test before every transfer.
  BOOL StopRequested() override { return stopping != 0; }
  // Ends early when the stop comes.
  void SleepMs(DWORD milliseconds) override;
  void CalibratedWait(DWORD count, const double& scale) override;
  void SetFill(COLORREF colour) override;
  COLORREF GetFillColour() override;
  void SetLink(const CString& url, int key) override;
  void ClearLink() override;

  MediaPlayers* Media() override { return &media; }

  // The MIDI sequencer's device id for MM_MCINOTIFY routing; 0 while no sequencer is open.
  UINT SequencerDeviceId() const { return media.midiSequencer.deviceId; }
  void OnSequencerDone(WPARAM wParam, LPARAM lParam) { OnMciNotify(media, wParam, lParam); }

  SaverWnd* GetSaverWnd() const;

  HANDLE stopEvent;
  HANDLE finishedEvent;
  volatile LONG stopping = 0;  // set with stopEvent
  DWORD* loopsPerSecond;
  int calibrating;
  MediaPlayers media;  // made and destroyed on the main thread, with this object

 private:
  void EndShow();
  static const DWORD kPresentMs = 1;  // the least time between presents of waits that wait nothing
  DWORD lastPresent = 0;
};

// Waits for the handle while handling messages sent to this thread's windows (not posted ones);
// false when timeoutMs ran out first.
bool WaitHandlingSentMessages(HANDLE handle, DWORD timeoutMs = INFINITE);
