// Reading a .scr without holding its embedded files: while a ScrBlockLocator is installed, every
// embedded block that the loader meets is noted by where it lies in the .scr and skipped, as the
// saver does (show/payload_blocks.h); its bytes are read from there later, from any thread, and
// unscrambled on the way.
#pragma once
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include "show/block_source.h"
#include "show/data_block.h"
#include "show/payload_blocks.h"
#include "tools/showpack/io/files.h"

class ScrBlockLocator : public BlockLocator {
 public:
  // payloadStart: where the archive's first byte lies in the file; payloadSize: how long it is.
  ScrBlockLocator(const std::string& path, uint64_t payloadStart, uint64_t payloadSize)
      : path_(path), blocks_(file_, payloadStart, payloadSize) {}
  ScrBlockLocator(const ScrBlockLocator&) = delete;
  ScrBlockLocator& operator=(const ScrBlockLocator&) = delete;

  // Throws ShowpackError (kExitIo) when the .scr cannot be opened for its blocks.
  BlockSource* Locate(CArchive& ar, DWORD size) override;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  ReadAtFile file_;  // opened at the first block
  bool opened_ = false;
  PayloadBlocks blocks_;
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

// Writes a block's bytes to a new file at path, piece by piece; throws ShowpackError (kExitIo).
// Several threads may write blocks of one .scr at once. origin names the file the block lies in,
// for the message when its bytes can no longer be read there.
void WriteBlockFile(const DataBlock& block, const std::string& path, const std::string& origin = "the show");
