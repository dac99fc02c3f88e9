// The lock file beside a description that keeps a second studio off the same show. It holds the
// owner's process id and address; a lock left by a process that no longer runs is taken over.
#pragma once
#include <string>

class StudioLock {
 public:
  // The lock of description (DESCRIPTION.lock beside it).
  explicit StudioLock(const std::string& description);
  ~StudioLock();  // removes the lock file when this object made it
  StudioLock(const StudioLock&) = delete;
  StudioLock& operator=(const StudioLock&) = delete;

  // False with a message for the user when another studio holds the show, or the lock cannot be
  // made; `address` is written into the lock for that message.
  bool Acquire(const std::string& address, std::string& why);
  // Rewrites the address (once the port is known).
  void Update(const std::string& address);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool held_ = false;
};
