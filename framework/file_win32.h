// CHandleFile: a CFile over an open Win32 file handle, which it owns and closes.
#pragma once
#include <windows.h>

#include "framework/file.h"

class CHandleFile : public CFile {
 public:
  explicit CHandleFile(HANDLE handle) : handle_(handle) {}
  ~CHandleFile() override { Close(); }
  CHandleFile(const CHandleFile&) = delete;
  CHandleFile& operator=(const CHandleFile&) = delete;

  UINT Read(void* buffer, UINT count) override;    // throws CFileException on a read error
  void Write(const void* buffer, UINT count) override;  // all bytes or CFileException
  // Learnt from the system once, then kept: the file's size and position must not change behind
  // this object after the first call (the program's own file, which nobody may write while open).
  uint64_t Remaining() override;
  uint64_t Skip(uint64_t count) override;  // moves the file pointer
  void Close();
  HANDLE GetHandle() const { return handle_; }

 private:
  HANDLE handle_;
  uint64_t size_ = (uint64_t)-1, pos_ = 0;  // known once Remaining() has asked
};

// A file opened for reading (sharing read access) whose bytes are read at given offsets, by any
// number of threads at once: each thread reads through a handle of its own, which it positions
// (under Wine a read that names its offset is a round trip to the server, a seek is not).
class CReadAtFile : public CPositionalFile {
 public:
  CReadAtFile();
  ~CReadAtFile() override;
  CReadAtFile(const CReadAtFile&) = delete;
  CReadAtFile& operator=(const CReadAtFile&) = delete;

  bool Open(const WCHAR* path);
  uint64_t Size() const { return size_; }
  bool ReadAt(uint64_t at, BYTE* into, DWORD count) override;

 private:
  HANDLE Open() const;
  HANDLE ThreadHandle();  // this thread's own, or INVALID_HANDLE_VALUE when it can have none
  static const int kMostReaders = 32;
  struct Reader {
    DWORD thread;
    HANDLE handle;
  };
  CRITICAL_SECTION lock_;
  HANDLE shared_ = INVALID_HANDLE_VALUE;  // read with the offset named, by a thread without its own
  Reader readers_[kMostReaders];
  int count_ = 0;
  WCHAR* path_ = nullptr;
  uint64_t size_ = 0;
};
