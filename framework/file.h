// CFile: the byte source or sink under a CArchive. Read returns the bytes it delivered (0 at the end);
// Write delivers all bytes or throws CFileException. Remaining() tells how many bytes are left to read
// when the file knows it, so that readers can refuse a length the data cannot hold before allocating.
#pragma once
#include <vector>

#include "framework/wintypes.h"

class CFile {
 public:
  virtual ~CFile() = default;
  virtual UINT Read(void* buffer, UINT count) = 0;
  virtual void Write(const void* buffer, UINT count) = 0;
  // Bytes left between the position and the end; (uint64_t)-1 when unknown.
  virtual uint64_t Remaining() { return (uint64_t)-1; }
  // Moves the position count bytes on without delivering them; returns how many it passed (fewer
  // only at the end). The default reads and discards; files that can seek override it.
  virtual uint64_t Skip(uint64_t count);
};

// A file read at any offset, from any thread at once, apart from a CArchive's sequential reading.
class CPositionalFile {
 public:
  virtual ~CPositionalFile() = default;
  // Exactly count bytes at offset at, or false.
  virtual bool ReadAt(uint64_t at, BYTE* into, DWORD count) = 0;
};

// A file over a block of memory, for reading; the memory must outlive the file.
class CMemReadFile : public CFile {
 public:
  CMemReadFile(const void* data, size_t size) : data_((const BYTE*)data), size_(size) {}
  UINT Read(void* buffer, UINT count) override;
  void Write(const void*, UINT) override;
  uint64_t Remaining() override { return size_ - pos_; }

 private:
  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A file that appends everything written to a byte vector.
class CMemWriteFile : public CFile {
 public:
  explicit CMemWriteFile(std::vector<BYTE>& out) : out_(out) {}
  UINT Read(void*, UINT) override { return 0; }
  void Write(const void* buffer, UINT count) override;

 private:
  std::vector<BYTE>& out_;
};
