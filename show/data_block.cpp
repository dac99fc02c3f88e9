#include "show/data_block.h"

#include <string.h>

#include "framework/exceptions.h"
#include "show/scramble.h"

void DataBlock::Free() {
  if (bytes_) FreeFixedBlock(bytes_);
  bytes_ = nullptr;
  size_ = 0;
}

BYTE* DataBlock::Allocate(DWORD size) {
  Free();
  BYTE* fresh = AllocFixedBlock(size ? size : 1);
  if (!fresh) throw CMemoryException();
  bytes_ = fresh;
  size_ = size;
  return bytes_;
}

void DataBlock::Adopt(BYTE* bytes, DWORD size) {
  Free();
  bytes_ = bytes;
  size_ = size;
}

void DataBlock::CopyFrom(const DataBlock& other) {
  if (&other == this) return;
  if (other.empty()) {
    Free();
    return;
  }
  Allocate(other.size_);
  memcpy(bytes_, other.bytes_, other.size_);
}

void DataBlock::Transfer(CArchive& ar, DWORD size) {
  if (ar.IsLoading()) {
    ar.RequireAvailable(size);  // a stored size larger than the rest of the show is damage
    Allocate(size);
    ar.ReadExact(bytes_, size);
    ScrambleBlock(bytes_, size, scrambleRead);
    return;
  }
  BYTE piece[4096];
  for (DWORD done = 0; done < size;) {
    DWORD n = size - done < sizeof piece ? size - done : (DWORD)sizeof piece;
    memcpy(piece, bytes_ + done, n);
    ScramblePiece(piece, n, size, scrambleWrite);
    ar.Write(piece, n);
    done += n;
  }
}
