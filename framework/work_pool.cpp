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
  bool wake = false;
  {
    Locked hold(platform);
    slots.push_back(Slot{argument, false});
    index = int(slots.size()) - 1;
  }
  const bool start = threads < workers && threads <= index;  // only the owner starts threads
  // A new thread takes its first task without a wake-up; a busy worker takes the next when done.
  if (start && StartWorkPoolThread(platform, this)) {
    ++threads;
    return index;
  }
  {
    Locked hold(platform);
    if (idle > 0) {
      --idle;
      wake = true;
    }
  }
  if (wake) PostWork(platform, 1);
  return index;
}

void WorkPool::Cancel() {
  int sleeping;
  {
    Locked hold(platform);
    if (cancelled) return;
    cancelled = true;
    sleeping = idle;
    idle = 0;
  }
  PostWork(platform, sleeping);  // every worker wakes or comes back, finds nothing and ends
}

int WorkPool::TakeLocked(void** argument) {
  if (cancelled || next >= int(slots.size())) return -1;
  *argument = slots[size_t(next)].argument;
  return next++;
}

void WorkPool::RunTask(int index, void* argument) {
  task(context, argument);
  bool wake = false;
  {
    Locked hold(platform);
    slots[size_t(index)].done = true;
    if (ownerWaits == index) {
      ownerWaits = -1;
      wake = true;
    }
  }
  if (wake) WakeOwner(platform);
}

void WorkPool::Work() {
  for (;;) {
    int index;
    void* argument = nullptr;
    {
      Locked hold(platform);
      index = TakeLocked(&argument);
      if (index < 0) {
        if (cancelled) return;
        ++idle;  // Add or Cancel posts the wake-up
      }
    }
    if (index < 0)
      WaitWork(platform);
    else
      RunTask(index, argument);
  }
}

void WorkPool::WaitFor(int index) {
  for (;;) {
    int mine = -1;
    void* argument = nullptr;
    {
      Locked hold(platform);
      if (index < 0 || index >= int(slots.size()) || slots[size_t(index)].done) return;
      if (threads == 0) mine = TakeLocked(&argument);  // no worker: run them here, in order, up to index
      if (mine < 0) ownerWaits = index;
    }
    if (mine >= 0)
      RunTask(mine, argument);
    else
      WaitOwner(platform);
  }
}
