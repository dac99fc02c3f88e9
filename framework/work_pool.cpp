/*
 * Hands queued tasks to worker threads and lets the owner wait for single results. Add stores a
 * slot and posts one wake-up; a worker wakes in Work, takes the next index under the lock, runs
 * the task outside it, marks the slot done and wakes the owner. Cancel makes TakeLocked return -1,
 * which ends the workers.
 */
#include "framework/work_pool.h"

#include <stddef.h>

#include <new>

namespace {

// Holds the pool's lock for a scope.
struct Locked {
  explicit Locked(WorkPoolPlatform* p) : platform(p) { LockWorkPool(p); }
  ~Locked() { UnlockWorkPool(platform); }
  WorkPoolPlatform* platform;
};

}  // namespace

WorkPool::WorkPool(Task t, void* c, int n) : task(t), context(c), workers(n), platform(NewWorkPoolPlatform()) {
  if (!platform) throw std::bad_alloc();
}

WorkPool::~WorkPool() {
  Cancel();
  // The threads use the lock and the slots until they end, so they must be joined before the
  // platform is deleted.
  JoinWorkPoolThreads(platform);
  DeleteWorkPoolPlatform(platform);
}

int WorkPool::Add(void* argument) {
  int index;
  {
    Locked hold(platform);
    slots.push_back(Slot{argument, false});
    index = int(slots.size()) - 1;
  }
  // At most one thread starts per Add: with 4 workers, indexes 0 to 3 each start one and index 4
  // none. A failed start is tried again at the next Add.
  if (threads < workers && threads <= index && StartWorkPoolThread(platform, this)) ++threads;
  PostWork(platform, 1);
  return index;
}

void WorkPool::Cancel() {
  {
    Locked hold(platform);
    if (cancelled) return;
    cancelled = true;
  }
  PostWork(platform, threads);  // every worker wakes, finds nothing and ends
}

int WorkPool::TakeLocked(void** argument) {
  if (cancelled || next >= int(slots.size())) return -1;
  *argument = slots[size_t(next)].argument;
  return next++;
}

void WorkPool::RunTask(int index, void* argument) {
  task(context, argument);
  {
    // Setting done under the lock is what makes the task's effects visible to the owner, which
    // reads it under the same lock.
    Locked hold(platform);
    slots[size_t(index)].done = true;
  }
  WakeOwner(platform);
}

void WorkPool::Work() {
  for (;;) {
    WaitWork(platform);
    int index;
    void* argument = nullptr;
    {
      Locked hold(platform);
      index = TakeLocked(&argument);
    }
    if (index < 0) return;
    RunTask(index, argument);
  }
}

void WorkPool::WaitFor(int index) {
  // Any finished task wakes the owner, not just the one waited for, so the slot is checked again
  // after each wake-up.
  for (;;) {
    int mine = -1;
    void* argument = nullptr;
    {
      Locked hold(platform);
      if (index < 0 || index >= int(slots.size()) || slots[size_t(index)].done) return;
      if (threads == 0) mine = TakeLocked(&argument);  // no worker: run them here, in order, up to index
    }
    if (mine >= 0)
      RunTask(mine, argument);
    else
      WaitOwner(platform);
  }
}
