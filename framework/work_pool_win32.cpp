/*
 * Backs the worker pool with Win32 objects: a critical section for the pool's state, a semaphore
 * that counts worker wake-ups, and an auto-reset event that holds at most one wake-up for the
 * owner. A wake-up posted before anybody waits is therefore kept, but several for the owner merge
 * into one. Thread handles stay in a fixed array until the join closes them, so the join must come
 * before deletion.
 */
#include "framework/work_pool.h"

#include <windows.h>

namespace {
// Must stay within the 64 handles that WaitForMultipleObjects accepts, because the join waits for
// all threads in one call.
const int kMostThreads = 16;
}

struct WorkPoolPlatform {
  CRITICAL_SECTION lock;
  HANDLE work = nullptr;   // semaphore: posted wake-ups of workers
  HANDLE owner = nullptr;  // auto-reset event
  HANDLE threads[kMostThreads];
  int count = 0;
};

WorkPoolPlatform* NewWorkPoolPlatform() {
  WorkPoolPlatform* p = new WorkPoolPlatform;
  InitializeCriticalSection(&p->lock);
  p->work = CreateSemaphoreA(nullptr, 0, 0x7FFFFFFF, nullptr);
  p->owner = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (p->work && p->owner) return p;
  // Either handle may be null here; the deletion tests each one, so a half-built platform is
  // released too.
  DeleteWorkPoolPlatform(p);
  return nullptr;
}

void DeleteWorkPoolPlatform(WorkPoolPlatform* p) {
  if (p->work) CloseHandle(p->work);
  if (p->owner) CloseHandle(p->owner);
  DeleteCriticalSection(&p->lock);
  delete p;
}

// The worker's entry; the stack is realigned because Windows starts threads on a 4-byte boundary
// and the compiler may assume 16 for SSE code.
__attribute__((force_align_arg_pointer)) static DWORD WINAPI WorkPoolEntry(void* pool) {
  static_cast<WorkPool*>(pool)->Work();
  return 0;
}

bool StartWorkPoolThread(WorkPoolPlatform* p, WorkPool* pool) {
  if (p->count == kMostThreads) return false;
  HANDLE h = CreateThread(nullptr, 0, WorkPoolEntry, pool, 0, nullptr);
  if (!h) return false;
  p->threads[p->count++] = h;
  return true;
}

void JoinWorkPoolThreads(WorkPoolPlatform* p) {
  // Waiting on zero handles is an error, so a pool without threads skips the wait.
  if (p->count) WaitForMultipleObjects((DWORD)p->count, p->threads, TRUE, INFINITE);
  for (int i = 0; i < p->count; ++i) CloseHandle(p->threads[i]);
  p->count = 0;
}

void LockWorkPool(WorkPoolPlatform* p) { EnterCriticalSection(&p->lock); }
void UnlockWorkPool(WorkPoolPlatform* p) { LeaveCriticalSection(&p->lock); }
void PostWork(WorkPoolPlatform* p, int count) {
  if (count > 0) ReleaseSemaphore(p->work, count, nullptr);
}
void WaitWork(WorkPoolPlatform* p) { WaitForSingleObject(p->work, INFINITE); }
void WakeOwner(WorkPoolPlatform* p) { SetEvent(p->owner); }
void WaitOwner(WorkPoolPlatform* p) { WaitForSingleObject(p->owner, INFINITE); }

int WorkPool::ProcessorWorkers() {
  DWORD_PTR process = 0, system = 0;
  int n = 0;
  // Counts the processors this process may run on by clearing the lowest set bit each time: mask
  // 1011 becomes 1010, 1000, 0 and gives 3.
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    for (; process; process &= process - 1) ++n;
  if (n == 0) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    n = (int)info.dwNumberOfProcessors;
  }
  return n < 1 ? 1 : n > kMostThreads ? kMostThreads : n;
}
