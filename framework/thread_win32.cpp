/*
 * Starts a system thread whose entry function drives the virtual methods of the object passed to
 * it; an object starts at most one thread successfully.
 */
#include "framework/thread_win32.h"

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES security) {
  if (m_hThread) return FALSE;
  m_hThread = ::CreateThread(security, stackSize, ThreadEntry, this, flags, &m_nThreadID);
  return m_hThread != nullptr;
}

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

DWORD WINAPI CWinThread::ThreadEntry(void* self) {
  CWinThread* thread = static_cast<CWinThread*>(self);
  // Run is responsible for calling ExitInstance, as the base version does; it is called here only
  // when InitInstance fails.
  int code = thread->InitInstance() ? thread->Run() : thread->ExitInstance();
  thread->Delete();  // the object may be gone after this
  return (DWORD)code;
}
