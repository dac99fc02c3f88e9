// Reading a .scr without holding its embedded files: while a ScrBlockLocator is installed, every
// embedded block that the loader meets is noted by where it lies in the .scr and skipped; written out
// later, it is read from there piece by piece and unscrambled.
#pragma once
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include "show/block_source.h"
#include "show/data_block.h"

class ScrBlockLocator : public BlockLocator {
 public:
  // payloadStart: where the archive's first byte lies in the file; payloadSize: how long it is.
  ScrBlockLocator(const std::string& path, uint64_t payloadStart, uint64_t payloadSize);
  ~ScrBlockLocator() override;
  ScrBlockLocator(const ScrBlockLocator&) = delete;
  ScrBlockLocator& operator=(const ScrBlockLocator&) = delete;

  BlockSource* Locate(CArchive& ar, DWORD size) override;
  // Reads count bytes at an offset of the file (its own handle, apart from the archive's); throws
  // ShowpackError (kExitIo) when they cannot be read.
  void ReadFile(uint64_t at, BYTE* into, DWORD count);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  uint64_t payloadStart_, payloadSize_;
  FILE* file_ = nullptr;
  uint64_t next_ = (uint64_t)-1;  // where the handle stands
  std::vector<std::unique_ptr<BlockSource>> sources_;
};

// Installs a locator for the life of the object (one at a time).
class ScopedBlockLocator {
 public:
  explicit ScopedBlockLocator(BlockLocator* locator) : previous_(CurrentBlockLocator()) { SetBlockLocator(locator); }
  ~ScopedBlockLocator() { SetBlockLocator(previous_); }
  ScopedBlockLocator(const ScopedBlockLocator&) = delete;
  ScopedBlockLocator& operator=(const ScopedBlockLocator&) = delete;

 private:
  BlockLocator* previous_;
};

// Writes a block's bytes to a new file at path, piece by piece; throws ShowpackError (kExitIo). A
// block that lies in a .scr is read through a handle of its own, so that several threads may write
// blocks of one .scr at once (each block on one thread).
void WriteBlockFile(const DataBlock& block, const std::string& path);
