#include "framework/work_pool.h"

#include <windows.h>

namespace {
const int kMostThreads = 16;
}

struct WorkPoolThreads {
  HANDLE threads[kMostThreads];
  int count = 0;
  HANDLE wake = nullptr;  // auto-reset
  void (*body)(void*) = nullptr;
  void* arg = nullptr;
};

// The worker's entry; the stack is realigned because Windows starts threads on a 4-byte boundary
// and the compiler may assume 16 for SSE code.
__attribute__((force_align_arg_pointer)) static DWORD WINAPI WorkPoolEntry(void* self) {
  WorkPoolThreads* pool = static_cast<WorkPoolThreads*>(self);
  pool->body(pool->arg);
  return 0;
}

WorkPoolThreads* StartWorkPoolThreads(int n, void (*body)(void*), void* arg, int* started) {
  *started = 0;
  WorkPoolThreads* pool = new WorkPoolThreads;
  pool->body = body;
  pool->arg = arg;
  pool->wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!pool->wake) return pool;  // no signal, no threads: the owner runs the tasks
  if (n > kMostThreads) n = kMostThreads;
  for (int i = 0; i < n; ++i) {
    HANDLE h = CreateThread(nullptr, 0, WorkPoolEntry, pool, 0, nullptr);
    if (!h) break;
    pool->threads[pool->count++] = h;
  }
  *started = pool->count;
  return pool;
}

void WakeWorkPool(WorkPoolThreads* pool) {
  if (pool->wake) SetEvent(pool->wake);
}

void WaitWorkPool(WorkPoolThreads* pool) { WaitForSingleObject(pool->wake, INFINITE); }

void JoinWorkPoolThreads(WorkPoolThreads* pool) {
  if (pool->count) WaitForMultipleObjects((DWORD)pool->count, pool->threads, TRUE, INFINITE);
  for (int i = 0; i < pool->count; ++i) CloseHandle(pool->threads[i]);
  if (pool->wake) CloseHandle(pool->wake);
  delete pool;
}

int WorkPool::ProcessorWorkers() {
  DWORD_PTR process = 0, system = 0;
  int n = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    for (; process; process &= process - 1) ++n;
  if (n == 0) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    n = (int)info.dwNumberOfProcessors;
  }
  return n < 1 ? 1 : n > kMostThreads ? kMostThreads : n;
}
