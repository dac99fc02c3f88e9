// DataBlock: an embedded file's bytes in one fixed block of exactly its size (global memory on
// Windows), owned by the item that holds it.
#pragma once
#include "framework/archive.h"
#include "framework/wintypes.h"

class DataBlock {
 public:
  DataBlock() = default;
  ~DataBlock() { Free(); }
  DataBlock(const DataBlock&) = delete;
  DataBlock& operator=(const DataBlock&) = delete;

  BYTE* data() const { return bytes_; }
  DWORD size() const { return size_; }
  bool empty() const { return bytes_ == nullptr; }
  void Free();
  // A new block of size bytes (contents undefined); throws CMemoryException.
  BYTE* Allocate(DWORD size);
  void CopyFrom(const DataBlock& other);
  // Takes over a block allocated with AllocFixedBlock.
  void Adopt(BYTE* bytes, DWORD size);
  void Swap(DataBlock& other) {
    BYTE* b = bytes_;
    DWORD n = size_;
    bytes_ = other.bytes_, size_ = other.size_;
    other.bytes_ = b, other.size_ = n;
  }

  // The block as a scrambled raw field of the given size: loading allocates and reads it (after
  // checking the stream can hold it) and unscrambles it; storing scrambles a copy piece by piece.
  void Transfer(CArchive& ar, DWORD size);

 private:
  BYTE* bytes_ = nullptr;
  DWORD size_ = 0;
};

// Fixed memory blocks: GlobalAlloc(GMEM_FIXED) on Windows, malloc elsewhere. nullptr on failure.
BYTE* AllocFixedBlock(DWORD size);
void FreeFixedBlock(BYTE* block);
