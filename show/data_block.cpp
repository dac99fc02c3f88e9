/*
 * A DataBlock holds its content either as memory it owns or as a reference to a BlockSource it
 * does not own, with size_ serving both. Allocate, Adopt and Refer begin with Free, so the two
 * never coexist, and Hold turns a reference into memory. ReadAt hides the difference, which lets
 * Transfer save either kind; on loading, a set locator makes the block a reference. BlockBytes
 * offers the whole content as one run of bytes.
 */
#include "show/data_block.h"

#include <stdlib.h>
#include <string.h>

#include "framework/exceptions.h"
#include "show/scramble.h"

static BlockLocator* g_locator = nullptr;

void SetBlockLocator(BlockLocator* locator) { g_locator = locator; }
BlockLocator* CurrentBlockLocator() { return g_locator; }

void DataBlock::Free() {
  if (bytes_) FreeFixedBlock(bytes_);
  bytes_ = nullptr;
  size_ = 0;
  source_ = nullptr;
}

BYTE* DataBlock::Allocate(DWORD size) {
  Free();
  // An empty block still gets one byte, so bytes_ is not null after success.
  BYTE* fresh = AllocFixedBlock(size ? size : 1);
  if (!fresh) throw CMemoryException();
  bytes_ = fresh;
  size_ = size;
  return bytes_;
}

// The bytes must come from AllocFixedBlock, because Free returns them with FreeFixedBlock.
void DataBlock::Adopt(BYTE* bytes, DWORD size) {
  Free();
  bytes_ = bytes;
  size_ = size;
}

void DataBlock::Refer(BlockSource* source, DWORD size) {
  Free();
  source_ = source;
  size_ = size;
}

void DataBlock::CopyFrom(const DataBlock& other) {
  // Without this check, Allocate would free the very bytes about to be copied.
  if (&other == this) return;
  if (other.source_) {
    Refer(other.source_, other.size_);
  } else if (other.empty()) {
    Free();
  } else {
    Allocate(other.size_);
    memcpy(bytes_, other.bytes_, other.size_);
  }
}

void DataBlock::ReadAt(DWORD offset, BYTE* into, DWORD count) const {
  // Subtracting avoids a wrapped sum: with size 100 and offset 90, a count of 20 exceeds the 10
  // left and throws.
  if (offset > size_ || count > size_ - offset) throw CArchiveException(CArchiveException::endOfFile);
  if (source_)
    source_->ReadAt(offset, into, count);
  else if (count)
    memcpy(into, bytes_ + offset, count);
}

void DataBlock::Hold() {
  if (!source_) return;
  BYTE* fresh = AllocFixedBlock(size_ ? size_ : 1);
  if (!fresh) throw CMemoryException();
  try {
    source_->ReadAt(0, fresh, size_);
  } catch (...) {
    FreeFixedBlock(fresh);
    throw;
  }
  // Switched only after a complete read, so a failed Hold leaves the block still referring to its
  // source.
  source_ = nullptr;
  bytes_ = fresh;
}

BlockBytes::BlockBytes(const DataBlock& block) : size_(block.size()) {
  if (!block.source()) {
    // Borrowed, not copied: the block must outlive this object and keep its bytes meanwhile.
    data_ = block.data();
    return;
  }
  copy_ = AllocFixedBlock(size_ ? size_ : 1);  // its pages touched before the read (see there)
  if (!copy_) {
    failure_ = kNoMemory;
    return;
  }
  try {
    block.ReadAt(0, copy_, size_);
    data_ = copy_;
  } catch (const CMemoryException&) {
    failure_ = kNoMemory;
  } catch (const CException&) {
    failure_ = kUnreadable;
  } catch (...) {
    // The destructor does not run when a constructor throws, so the copy is freed here.
    FreeFixedBlock(copy_);
    throw;
  }
}

BlockBytes::~BlockBytes() {
  if (copy_) FreeFixedBlock(copy_);
}

void DataBlock::Transfer(CArchive& ar, DWORD size) {
  if (ar.IsLoading()) {
    ar.RequireAvailable(size);  // a stored size larger than the rest of the show is damage
    if (g_locator) {
      BlockSource* located = g_locator->Locate(ar, size);
      Refer(located, size);
      return;
    }
    Allocate(size);
    ar.ReadExact(bytes_, size);
    ScrambleBlock(bytes_, size, scrambleRead);
    return;
  }
  // A large block is scrambled in large pieces, so that a file streams at the disk's pace.
  BYTE small[4096];
  // Up to 4096 bytes fit the stack buffer; 150000 bytes go out as 65536, 65536 and 18928.
  const DWORD pieceSize = size > sizeof small ? 1u << 16 : (DWORD)sizeof small;
  BYTE* piece = pieceSize > sizeof small ? static_cast<BYTE*>(malloc(pieceSize)) : small;
  if (!piece) throw CMemoryException();
  try {
    for (DWORD done = 0; done < size;) {
      const DWORD n = size - done < pieceSize ? size - done : pieceSize;
      ReadAt(done, piece, n);
      // Scrambles the copy, leaving the block's own bytes plain, and takes the whole block's size,
      // not the piece's.
      ScramblePiece(piece, n, size, scrambleWrite);
      ar.Write(piece, n);
      done += n;
    }
  } catch (...) {
    if (piece != small) free(piece);
    throw;
  }
  if (piece != small) free(piece);
}
