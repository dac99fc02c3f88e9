// CWinThread: a system thread with its object. The thread runs InitInstance, then Run when that
// succeeded, then ExitInstance, and finally Delete, which deletes the object only when m_bAutoDelete
// is set. The object closes its thread handle when it is destroyed.
#pragma once
#include <windows.h>

#include "framework/object.h"

class CWnd;

class CWinThread : public CObject {
 public:
  CWinThread() = default;
  ~CWinThread() override;
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Starts the system thread (CREATE_SUSPENDED in flags keeps it waiting for ResumeThread).
  BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
  DWORD ResumeThread() { return m_hThread ? ::ResumeThread(m_hThread) : (DWORD)-1; }
  BOOL SetThreadPriority(int priority) { return m_hThread && ::SetThreadPriority(m_hThread, priority); }

  // On the new thread: FALSE ends it without Run.
  virtual BOOL InitInstance() { return FALSE; }
  virtual int Run() { return ExitInstance(); }
  virtual int ExitInstance() { return 0; }
  // The last call on the new thread.
  virtual void Delete();

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;
  CWnd* m_pMainWnd = nullptr;

 private:
  static DWORD WINAPI ThreadEntry(void* self);
};
