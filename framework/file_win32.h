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

// A file opened for reading (sharing read access) whose bytes are read at given offsets: each read
// names its offset, so threads may read at once without a shared file pointer.
class CReadAtFile : public CPositionalFile {
 public:
  CReadAtFile() = default;
  ~CReadAtFile() override;
  CReadAtFile(const CReadAtFile&) = delete;
  CReadAtFile& operator=(const CReadAtFile&) = delete;

  bool Open(const char* path);
  bool Open(const WCHAR* path);  // a name the ANSI code page cannot spell
  uint64_t Size() const { return size_; }
  bool ReadAt(uint64_t at, BYTE* into, DWORD count) override;
  // A window of the file, never the whole of a large file: the process has 2 GB of addresses.
  const BYTE* Map(uint64_t at, DWORD count, void** token) override;
  void Unmap(void* token) override;

 private:
  bool Opened();  // takes the size and the mapping of handle_
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  HANDLE mapping_ = nullptr;
  uint64_t size_ = 0;
};
