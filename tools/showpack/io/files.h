// Files for showpack: a CFile over a stdio stream (so the archive streams to and from disk), whole
// and partial reads, and the build's safe output — a temporary file beside the target that replaces
// it only when complete.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/file.h"

// A CFile over an open stdio stream; read or write errors throw CFileException.
class StdioFile : public CFile {
 public:
  explicit StdioFile(FILE* stream, uint64_t size = (uint64_t)-1) : stream_(stream), size_(size) {}
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  uint64_t Remaining() override;
  uint64_t Skip(uint64_t count) override;  // seeks
  uint64_t position = 0;
  // Writing: every few megabytes, start writing what came before out to the disk, so that a sync
  // at the end overlaps the writing instead of following it (Linux; elsewhere nothing).
  bool writeBehind = false;

 private:
  FILE* stream_;
  uint64_t size_;  // of a file opened for reading
};

// A regular file read at given offsets, from any thread at once (pread; in showpack.exe the
// framework's CReadAtFile).
class ReadAtFile : public CPositionalFile {
 public:
  ReadAtFile() = default;
  ~ReadAtFile() override;
  ReadAtFile(const ReadAtFile&) = delete;
  ReadAtFile& operator=(const ReadAtFile&) = delete;
  bool Open(const std::string& path);  // false as OpenForReading gives null
  bool ReadAt(uint64_t at, BYTE* into, DWORD count) override;

 private:
#ifdef _WIN32
  std::unique_ptr<CPositionalFile> file_;
#else
  int fd_ = -1;
#endif
};

// Size of a regular file; false when it does not exist or is not a regular file.
bool RegularFileSize(const std::string& path, uint64_t& size);
// Up to count leading bytes of a file; false when it cannot be read.
bool ReadFileHead(const std::string& path, size_t count, std::vector<unsigned char>& out);
// A regular file opened for reading, never waiting: a FIFO, a device or a folder gives null at once
// (errno EINVAL).
FILE* OpenForReading(const std::string& path);
// Seeks to a 64-bit offset, or count bytes on from the position.
bool SeekTo(FILE* stream, uint64_t offset);
bool SeekAhead(FILE* stream, uint64_t count);

// The folder of the running executable (with a trailing separator), or "" when unknown.
std::string ExecutableDir(const char* argv0);
std::string DirName(const std::string& path);   // "" or ending in a separator
std::string BaseName(const std::string& path);  // after the last '/' or '\'
bool IsAbsolutePath(const std::string& path);
// A byte that Windows forbids in a file name: a control character or one of < > : " / \ | ? *.
// (Every byte of a character outside ASCII is allowed.)
bool ForbiddenInFileName(unsigned char c);
// A file name (UTF-8) that every system can hold: what Windows forbids in a name (control
// characters, < > : " / \ | ? *, a dot or space at the end, a device name such as CON or LPT1) is
// replaced by '_' or taken away; every other character stays. "" when nothing is left.
std::string PortableFileName(const std::string& name);
bool MakeDirectories(const std::string& path);

// A new file beside target, opened for writing; Commit renames it over the target, and destruction
// without Commit removes it, so the target is either the old file or the complete new one.
// The stream is unbuffered: write it in large pieces.
class AtomicOutput {
 public:
  explicit AtomicOutput(const std::string& target);
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;
  FILE* stream() const { return stream_; }
  const std::string& tempPath() const { return temp_; }
  void Commit();  // throws ShowpackError (kExitIo)

 private:
  std::string target_, temp_;
  FILE* stream_ = nullptr;
};
