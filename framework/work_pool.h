// WorkPool: runs task(context, argument) on worker threads for every argument given to Add, which
// numbers them 0, 1, 2, ... in the order added. The workers take the indexes in ascending order, each running one
// task at a time, so whatever a task holds while it runs exists at most once per worker; the owner
// adds tasks while it goes on with its own work and waits for each index it needs, in any order.
// Threads are started as tasks arrive, up to the number of workers; when none can be started,
// WaitFor runs the tasks itself. A worker goes from one task to the next without waiting, and the
// signals are given only to a thread that sleeps for them: under Wine each one is a round trip to
// the server.
#pragma once
#include <vector>

struct WorkPoolPlatform;  // the lock, the two signals and the threads (work_pool_win32/_native.cpp)

class WorkPool {
 public:
  typedef void (*Task)(void* context, void* argument);
  WorkPool(Task task, void* context, int workers);
  // Cancels the tasks no worker has taken and waits for every thread.
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Queues a task for the workers; returns its index. Throws std::bad_alloc.
  int Add(void* argument);
  // Returns once task index has run; its effects are then visible to the caller.
  void WaitFor(int index);
  // Tasks not taken yet are never run; no WaitFor may follow for them.
  void Cancel();
  int Threads() const { return threads; }

  // The processors this process may run on, 1 to 16.
  static int ProcessorWorkers();

  // The worker loop; run by the platform's threads.
  void Work();

 private:
  struct Slot {
    void* argument;
    bool done;
  };
  // Under the lock: the next index a worker may run, or -1 when there is none.
  int TakeLocked(void** argument);
  void RunTask(int index, void* argument);

  Task task;
  void* context;
  int workers;
  int threads = 0;
  int next = 0;            // the next index to take
  int idle = 0;            // workers asleep in WaitWork, or about to be, with no wake-up posted
  int ownerWaits = -1;     // the index the owner sleeps for in WaitOwner, or -1
  bool cancelled = false;
  std::vector<Slot> slots;  // per index, as many as added; guarded by the lock
  WorkPoolPlatform* platform;
};

// The platform side. A wake-up of WaitWork is counted (a semaphore): an Add posts one for a worker
// that sleeps, and the end one per sleeping worker. A wake-up of WaitOwner with nobody waiting yet
// is kept for the next wait.
WorkPoolPlatform* NewWorkPoolPlatform();
void DeleteWorkPoolPlatform(WorkPoolPlatform* p);  // after JoinWorkPoolThreads
bool StartWorkPoolThread(WorkPoolPlatform* p, WorkPool* pool);
void JoinWorkPoolThreads(WorkPoolPlatform* p);
void LockWorkPool(WorkPoolPlatform* p);
void UnlockWorkPool(WorkPoolPlatform* p);
void PostWork(WorkPoolPlatform* p, int count);
void WaitWork(WorkPoolPlatform* p);
void WakeOwner(WorkPoolPlatform* p);
void WaitOwner(WorkPoolPlatform* p);
