#include "tools/showpack/studio/studio_lock.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

long CurrentProcess() {
#ifdef _WIN32
  return (long)GetCurrentProcessId();
#else
  return (long)getpid();
#endif
}

std::string Held(const std::string& text) {
  const long pid = atol(text.c_str());
  const size_t space = text.find(' ');
  std::string where = space == std::string::npos ? "" : text.substr(space + 1);
  while (!where.empty() && (where.back() == '\n' || where.back() == '\r')) where.pop_back();
  return "another showpack studio has this show open (" +
         (pid > 0 ? "process " + std::to_string(pid) + (where.empty() ? "" : ", " + where) : std::string("starting")) +
         "); close it first";
}

}  // namespace

StudioLock::StudioLock(const std::string& description) : path_(description + ".lock") {}

#ifdef _WIN32

// The lock is the file held open without sharing for writing: a second studio cannot open it so,
// and the system lets it go when the process ends, however it ends.
void StudioLock::Release() {
  if (!handle_) return;
  CloseHandle((HANDLE)handle_);
  handle_ = nullptr;
  DeleteFileA(path_.c_str());  // fails, harmlessly, once a rival holds it open
}

bool StudioLock::Acquire(const std::string& address, std::string& why) {
  HANDLE h = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_SHARING_VIOLATION)
      return why = path_ + ": the lock cannot be made (error " + std::to_string(GetLastError()) + ")", false;
    std::string text;
    HANDLE r = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (r != INVALID_HANDLE_VALUE) {
      char buffer[256];
      DWORD got = 0;
      if (ReadFile(r, buffer, sizeof buffer, &got, nullptr)) text.assign(buffer, got);
      CloseHandle(r);
    }
    return why = Held(text), false;
  }
  handle_ = h;
  Update(address);
  return true;
}

void StudioLock::Update(const std::string& address) {
  if (!handle_) return;
  const std::string text = std::to_string(CurrentProcess()) + " " + address + "\n";
  HANDLE h = (HANDLE)handle_;
  DWORD written = 0;
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  WriteFile(h, text.data(), (DWORD)text.size(), &written, nullptr);
  SetEndOfFile(h);
}

#else

// The lock is an flock on the file: taken atomically, let go by the kernel when the process ends,
// however it ends. What the file says (the owner's process and address) is only for the message.
void StudioLock::Release() {
  if (fd_ < 0) return;
  unlink(path_.c_str());  // while still held: a rival that opened this file sees it gone and starts anew
  close(fd_);
  fd_ = -1;
}

bool StudioLock::Acquire(const std::string& address, std::string& why) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return why = path_ + ": the lock cannot be made (" + strerror(errno) + ")", false;
    struct stat opened, named;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      close(fd);
      return why = path_ + ": not a regular file; remove it", false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      char buffer[256];
      const ssize_t got = error == EWOULDBLOCK ? pread(fd, buffer, sizeof buffer, 0) : -1;
      close(fd);
      if (error != EWOULDBLOCK) return why = path_ + ": the lock cannot be taken (" + strerror(error) + ")", false;
      return why = Held(got > 0 ? std::string(buffer, (size_t)got) : ""), false;
    }
    // The owner before may have removed the file between our open and our lock.
    if (stat(path_.c_str(), &named) != 0 || named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
      close(fd);
      continue;
    }
    fd_ = fd;
    Update(address);
    return true;
  }
  return why = path_ + ": the lock keeps changing hands; try again", false;
}

void StudioLock::Update(const std::string& address) {
  if (fd_ < 0) return;
  const std::string text = std::to_string(CurrentProcess()) + " " + address + "\n";
  if (ftruncate(fd_, 0) == 0 && pwrite(fd_, text.data(), text.size(), 0) == (ssize_t)text.size()) return;
}

#endif
