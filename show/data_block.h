// DataBlock: an embedded file's bytes in one fixed block of exactly its size (global memory on
// Windows), owned by the item that holds it — or a reference to a BlockSource that delivers them
// when they are needed (the show's file in the runtime, the files a build reads in the tools).
#pragma once
#include "framework/archive.h"
#include "framework/wintypes.h"
#include "show/block_source.h"

class DataBlock {
 public:
  DataBlock() = default;
  ~DataBlock() { Free(); }
  DataBlock(const DataBlock&) = delete;
  DataBlock& operator=(const DataBlock&) = delete;

  BYTE* data() const { return bytes_; }  // nullptr for a block in a source
  DWORD size() const { return size_; }
  bool empty() const { return bytes_ == nullptr; }  // no bytes in memory; true for a block in a source
  bool HasBytes() const { return bytes_ != nullptr || source_ != nullptr; }  // in memory or in a source
  BlockSource* source() const { return source_; }
  void Free();
  // A new block of size bytes (contents undefined); throws CMemoryException.
  BYTE* Allocate(DWORD size);
  void CopyFrom(const DataBlock& other);
  // Takes over a block allocated with AllocFixedBlock.
  void Adopt(BYTE* bytes, DWORD size);
  // A block of size bytes that source delivers; the source is not owned and must outlive the block.
  void Refer(BlockSource* source, DWORD size);
  // Copies count bytes from offset (inside the block) out of memory or the source.
  void ReadAt(DWORD offset, BYTE* into, DWORD count) const;
  // A block in a source is read into memory of its own and lets the source go; throws
  // CMemoryException or the source's exception, leaving the block as it was.
  void Hold();
  void Swap(DataBlock& other) {
    BYTE* b = bytes_;
    DWORD n = size_;
    BlockSource* src = source_;
    bytes_ = other.bytes_, size_ = other.size_, source_ = other.source_;
    other.bytes_ = b, other.size_ = n, other.source_ = src;
  }

  // The block as a scrambled raw field of the given size: loading allocates and reads it (after
  // checking the stream can hold it) and unscrambles it, or hands it to the current BlockLocator;
  // storing scrambles a copy piece by piece, from memory or from the source.
  void Transfer(CArchive& ar, DWORD size);

 private:
  BYTE* bytes_ = nullptr;
  DWORD size_ = 0;
  BlockSource* source_ = nullptr;
};

// The bytes of a block in memory while the view lives: the block's own, or a copy read from its
// source (so a show held on disk costs memory only for the pictures being looked at). Never throws.
class BlockBytes {
 public:
  enum Failure { kNone, kNoMemory, kUnreadable };
  explicit BlockBytes(const DataBlock& block);
  ~BlockBytes();
  BlockBytes(const BlockBytes&) = delete;
  BlockBytes& operator=(const BlockBytes&) = delete;

  const BYTE* data() const { return data_; }  // nullptr when the block has no bytes or they failed
  DWORD size() const { return data_ ? size_ : 0; }
  Failure failure() const { return failure_; }

 private:
  const BYTE* data_ = nullptr;
  BYTE* copy_ = nullptr;
  DWORD size_ = 0;
  Failure failure_ = kNone;
};

// Fixed memory blocks: GlobalAlloc(GMEM_FIXED) on Windows, malloc elsewhere. nullptr on failure.
BYTE* AllocFixedBlock(DWORD size);
void FreeFixedBlock(BYTE* block);
