/*
 * Supplies the read-and-discard default of Skip and the files over memory, where reads stop at the
 * end of the block and writes append to the vector.
 */
#include "framework/file.h"

#include <string.h>

#include "framework/exceptions.h"

uint64_t CFile::Skip(uint64_t count) {
  BYTE scratch[4096];
  uint64_t done = 0;
  while (done < count) {
    // Takes at most one scratch buffer per turn: skipping 10000 bytes reads 4096, 4096 and 1808.
    const UINT want = count - done < sizeof scratch ? (UINT)(count - done) : (UINT)sizeof scratch;
    const UINT got = Read(scratch, want);
    if (got == 0) break;
    done += got;
  }
  return done;
}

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
