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
  uint64_t Remaining() override;
  void Close();
  HANDLE GetHandle() const { return handle_; }

 private:
  HANDLE handle_;
};
