// WorkPool: runs task(context, i) for every index 0 .. count-1 on worker threads that take the
// indexes in ascending order, while the owner waits for each index it needs, in its own order.
// Each worker runs one task at a time, so whatever a task holds while it runs exists at most once
// per worker. When no thread can be started, WaitFor runs the tasks itself.
#pragma once
#include <atomic>
#include <memory>

struct WorkPoolThreads;  // the platform's threads and wake-up signal

class WorkPool {
 public:
  typedef void (*Task)(void* context, int index);
  // Starts min(workers, count) threads (none for count 0).
  WorkPool(Task task, void* context, int count, int workers);
  // Cancels what no worker has taken yet and waits for every thread.
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Returns once task index has run (its effects are then visible to the caller).
  void WaitFor(int index);
  // Tasks not taken yet are never run; a WaitFor for one of them must not follow.
  void Cancel() { cancelled.store(true); }
  int Threads() const { return threads; }

  // The processors this process may run on, 1 to 16.
  static int ProcessorWorkers();

 private:
  // Takes the next index and runs it; false when none is left (or the pool is cancelled).
  bool RunNext();
  static void Work(void* self);

  Task task;
  void* context;
  int count;
  int threads = 0;
  std::atomic<int> next{0};
  std::atomic<bool> cancelled{false};
  std::unique_ptr<std::atomic<bool>[]> done;
  WorkPoolThreads* platform = nullptr;
};

// The platform side (work_pool_win32.cpp, work_pool_native.cpp).
// Starts up to n threads running body(arg); *started is how many did.
WorkPoolThreads* StartWorkPoolThreads(int n, void (*body)(void*), void* arg, int* started);
// Wakes one WaitWorkPool; a wake-up with nobody waiting is kept for the next wait (an auto-reset event).
void WakeWorkPool(WorkPoolThreads* threads);
void WaitWorkPool(WorkPoolThreads* threads);
// Waits for every thread to end and frees the object.
void JoinWorkPoolThreads(WorkPoolThreads* threads);
