#include "tools/showpack/studio/studio_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include "tools/showpack/io/files.h"

namespace {

long CurrentProcess() {
#ifdef _WIN32
  return (long)GetCurrentProcessId();
#else
  return (long)getpid();
#endif
}

bool ProcessRuns(long pid) {
  if (pid <= 0) return false;
#ifdef _WIN32
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, (DWORD)pid);
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
#else
  return kill((pid_t)pid, 0) == 0 || errno == EPERM;
#endif
}

// Creates the file only when it does not exist.
bool CreateExclusive(const std::string& path, const std::string& text) {
#ifdef _WIN32
  const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0644);
  if (fd < 0) return false;
  const bool ok = _write(fd, text.data(), (unsigned)text.size()) == (int)text.size();
  _close(fd);
#else
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
  close(fd);
#endif
  return ok;
}

}  // namespace

StudioLock::StudioLock(const std::string& description) : path_(description + ".lock") {}

StudioLock::~StudioLock() {
  if (held_) remove(path_.c_str());
}

bool StudioLock::Acquire(const std::string& address, std::string& why) {
  const std::string mine = std::to_string(CurrentProcess()) + " " + address + "\n";
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (CreateExclusive(path_, mine)) return held_ = true;
    if (errno != EEXIST) return why = path_ + ": the lock cannot be made (" + strerror(errno) + ")", false;
    std::vector<unsigned char> head;
    ReadFileHead(path_, 256, head);
    const std::string text(head.begin(), head.end());
    const long pid = atol(text.c_str());
    const size_t space = text.find(' ');
    std::string where = space == std::string::npos ? "" : text.substr(space + 1);
    while (!where.empty() && (where.back() == '\n' || where.back() == '\r')) where.pop_back();
    if (ProcessRuns(pid) || attempt > 0)
      return why = "another showpack studio has this show open (process " + std::to_string(pid) +
                   (where.empty() ? "" : ", " + where) + "); close it first, or remove " + path_ +
                   " if no studio runs",
             false;
    remove(path_.c_str());  // left by a studio that ended without tidying up
  }
  return false;
}

void StudioLock::Update(const std::string& address) {
  if (!held_) return;
  FILE* f = fopen(path_.c_str(), "wb");
  if (!f) return;
  fprintf(f, "%ld %s\n", CurrentProcess(), address.c_str());
  fclose(f);
}
