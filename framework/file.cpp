#include "framework/file.h"

#include <string.h>

#include "framework/exceptions.h"

UINT CMemReadFile::Read(void* buffer, UINT count) {
  size_t left = size_ - pos_;
  size_t n = count < left ? count : left;
  if (n) memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return (UINT)n;
}

void CMemReadFile::Write(const void*, UINT) { throw CFileException(2 /* access denied */); }

void CMemWriteFile::Write(const void* buffer, UINT count) {
  const BYTE* p = static_cast<const BYTE*>(buffer);
  out_.insert(out_.end(), p, p + count);
}
