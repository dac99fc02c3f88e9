// Reading a show without holding its embedded files: while a PayloadBlocks is the block locator,
// each embedded file that the loader meets is noted by where it lies in the show's file and skipped;
// whoever needs its bytes later reads them from there (any thread) and they are unscrambled on the
// way. Offsets are 64-bit, so a show file may be larger than 4 GB; each embedded file is < 4 GB.
#pragma once
#include <stdint.h>

#include <memory>
#include <vector>

#include "framework/file.h"
#include "show/data_block.h"

class PayloadBlocks : public BlockLocator {
 public:
  // payloadStart: where the archive's first byte lies in the file; payloadSize: the bytes from
  // there to the file's end, which the archive's Remaining() counts down. The reader must outlive
  // every block located.
  PayloadBlocks(CPositionalFile& file, uint64_t payloadStart, uint64_t payloadSize)
      : file_(file), start_(payloadStart), size_(payloadSize) {}
  BlockSource* Locate(CArchive& ar, DWORD size) override;
  // A block's bytes; throws CArchiveException(endOfFile) when the file cannot deliver them.
  void Read(uint64_t at, BYTE* into, DWORD count, DWORD fieldSize);
  CPositionalFile& File() { return file_; }

 private:
  CPositionalFile& file_;
  uint64_t start_, size_;
  std::vector<std::unique_ptr<BlockSource>> sources_;
};
