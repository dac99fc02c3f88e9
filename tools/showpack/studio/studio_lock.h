// The lock beside a description that keeps a second studio off the same show: DESCRIPTION.lock,
// held (flock; on Windows, open without sharing) for as long as the studio runs. The system lets it
// go when the process ends, however it ends, so a file left behind is simply taken; the file holds
// the owner's process id and address, for the message a second studio gives.
#pragma once
#include <string>

class StudioLock {
 public:
  // The lock of description (DESCRIPTION.lock beside it).
  explicit StudioLock(const std::string& description);
  ~StudioLock() { Release(); }
  // Lets the lock go and removes its file (once).
  void Release();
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
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};
