#include "app/scene_thread_win32.h"

#include <mmsystem.h>

#include "app/calibrate.h"
#include "app/saver_wnd_win32.h"
#include "framework/dc_win32.h"
#include "framework/testlog_win32.h"
#include "show/registry.h"
#include "show/sequencer.h"

CSceneThread::CSceneThread(SaverWnd* saverWnd, DWORD* loopsPerSecond, const int* calibrationFlag)
    : loopsPerSecond(loopsPerSecond),
      calibrating(calibrationFlag ? *calibrationFlag : 0),
      media(saverWnd ? saverWnd->m_hWnd : nullptr) {
  m_bAutoDelete = FALSE;
  m_pMainWnd = saverWnd;
  stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  finishedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (saverWnd) media.mute = &saverWnd->mute;
  media.stopEvent = stopEvent;
}

CSceneThread::~CSceneThread() {
  if (stopEvent) CloseHandle(stopEvent);
  if (finishedEvent) CloseHandle(finishedEvent);
}

SaverWnd* CSceneThread::GetSaverWnd() const { return static_cast<SaverWnd*>(m_pMainWnd); }

BOOL CSceneThread::InitInstance() {
  if (calibrating) {
    DWORD& count = *loopsPerSecond;
    count = 0;
    while (count < 0xFFFFFFFFu && WaitForSingleObject(stopEvent, 0) != WAIT_OBJECT_0) ++count;
    return FALSE;
  }
  ItemList& items = GetItemRegistry()->GetItemList();
  CClientDC screen(m_pMainWnd->m_hWnd);
  SetFill(RGB(0, 0, 0));  // the show starts on a black screen
  PlayItems(items, &screen, this);
  PresentDrawing();  // what the last item drew stays on the screen
  EndShow();
  return FALSE;  // the screen DC is released here
}

void CSceneThread::EndShow() {
  CloseShowMedia(media);  // sequencer, sounds, MP3 and video: silenced, closed, files deleted
}

void CSceneThread::Delete() {
  CWinThread::Delete();  // auto-delete is off: the object stays
  SetEvent(finishedEvent);
}

void CSceneThread::Stop() {
  StopShowMedia(media);
  m_bAutoDelete = FALSE;
  RequestStop();
  if (!m_hThread) return;  // never started: nothing will set finishedEvent
  ResumeThread();          // a thread still suspended plays nothing and ends
  const DWORD start = GetTickCount();
  if (WaitHandlingSentMessages(finishedEvent, kStopWaitMs)) {
    const DWORD spent = GetTickCount() - start;
    if (WaitHandlingSentMessages(m_hThread, spent < kStopWaitMs ? kStopWaitMs - spent : 0)) return;
  }
  char text[16];
  wsprintfA(text, "%lu ms", (unsigned long)(GetTickCount() - start));
  TestLogAppend("stop: show thread still running after ", text);
}

void CSceneThread::RequestStop() {
  InterlockedExchange(&stopping, 1);
  SetEvent(stopEvent);
}

bool WaitHandlingSentMessages(HANDLE handle, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // delivers the sent messages, keeps the queue
    DWORD left = INFINITE;
    if (timeoutMs != INFINITE) {
      const DWORD spent = GetTickCount() - start;
      left = spent < timeoutMs ? timeoutMs - spent : 0;
    }
    DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) return true;
    if (r == WAIT_TIMEOUT) return false;
  }
}

void CSceneThread::SleepMs(DWORD milliseconds) {
  // A user32 wait, so that what was drawn before it is shown (see present_win32.h).
  RunPresentHook();
  MsgWaitForMultipleObjects(1, &stopEvent, FALSE, milliseconds, 0);
}

void CSceneThread::CalibratedWait(DWORD count, const double& scale) {
  DWORD n = CalibratedIterations(count, scale, *loopsPerSecond);
  // The frame drawn before this wait is presented when the wait holds it on the screen, and
  // otherwise when the clock has moved on since the last present: no display shows frames that
  // come within one millisecond, and at the fastest speed a present for each of an effect's tens
  // of thousands of small frames costs many times its drawing under Wine.
  const DWORD now = GetTickCount();
  if (n > 0 || now - lastPresent >= kPresentMs) {
    PresentDrawing();
    lastPresent = now;
  }
  for (DWORD i = 0; i < n; ++i)
    if (WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) return;
}

void CSceneThread::SetFill(COLORREF colour) { GetSaverWnd()->SetFill(colour); }
COLORREF CSceneThread::GetFillColour() { return GetSaverWnd()->GetFillColour(); }
void CSceneThread::SetLink(const CString& url, int key) { GetSaverWnd()->SetLink(url, key); }
void CSceneThread::ClearLink() { GetSaverWnd()->ClearLink(); }
