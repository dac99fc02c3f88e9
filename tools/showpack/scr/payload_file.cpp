#include "tools/showpack/scr/payload_file.h"

#include <fcntl.h>
#include <stdlib.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "show/writer.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"

PayloadFile::~PayloadFile() { Clear(); }

void PayloadFile::Clear() {
  if (temporary_) fclose(temporary_);
  temporary_ = nullptr;
  if (removeByName_) remove(path_.c_str());
  removeByName_ = false;
  path_.clear();
  start_ = size_ = 0;
}

void PayloadFile::OfScr(const std::string& scr) {
  Clear();
  uint64_t size = 0;
  if (!RegularFileSize(scr, size) || size <= kPayloadOffset) Fail(kExitIo, scr + ": holds no show");
  path_ = scr, start_ = kPayloadOffset, size_ = size - kPayloadOffset;
}

FILE* PayloadFile::CreateTemporary() {
  Clear();
#ifdef _WIN32
  WCHAR folder[MAX_PATH + 1], name[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH || !GetTempFileNameW(folder, L"spk", 0, name)) Fail(kExitIo, "no temporary file can be made");
  char utf8[4 * MAX_PATH + 4];
  if (!WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr)) {
    DeleteFileW(name);
    Fail(kExitIo, "no temporary file can be made");
  }
  path_ = utf8;
  removeByName_ = true;
  temporary_ = _wfopen(name, L"w+b");
#else
  // The name goes at once: the file lives while it is open, so nothing is left behind even when
  // showpack is stopped; it is opened again through the descriptor's name.
  const char* dir = getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/showpack-payload-XXXXXX";
  const int fd = mkostemp(&pattern[0], O_CLOEXEC);  // not handed to ffmpeg
  if (fd >= 0) {
    unlink(pattern.c_str());
    temporary_ = fdopen(fd, "w+b");
    if (!temporary_) close(fd);
    else path_ = "/proc/self/fd/" + std::to_string(fd);
  }
#endif
  if (!temporary_) {
    Clear();
    Fail(kExitIo, "no temporary file can be made for the show");
  }
  return temporary_;
}

void PayloadFile::Written() {
  if (!temporary_ || fflush(temporary_) != 0) Fail(kExitIo, "the temporary file of the show cannot be written");
#ifdef _WIN32
  // Readers open it sharing reading only: the writer lets it go (the name stays until Clear).
  const bool closed = fclose(temporary_) == 0;
  temporary_ = nullptr;
  if (!closed) Fail(kExitIo, "the temporary file of the show cannot be written");
#endif
  uint64_t size = 0;
  if (!RegularFileSize(path_, size)) Fail(kExitIo, "the temporary file of the show cannot be read");
  start_ = 0, size_ = size;
}
