// BlockSource: the bytes of an embedded block that are not held in memory — a file on disk, bytes
// made elsewhere, a field of a screen saver on disk. Tools use it so that a show of any size is
// written and read back piece by piece, never whole; the runtime so that its show stays in its .scr
// (show/payload_blocks.h).
#pragma once
#include "framework/archive.h"
#include "framework/wintypes.h"

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // Copies count plain (unscrambled) bytes from offset of the block into `into`. Reading the block
  // from its first byte to its last in order is the fast path. Throws when the bytes cannot be had.
  virtual void ReadAt(DWORD offset, BYTE* into, DWORD count) = 0;
  // Copies count bytes from offset of the block as stored (scrambled, ScrambleKey of its size),
  // where the source holds it so; false where it does not or the bytes cannot be had. Any thread.
  virtual bool ReadStored(DWORD /*offset*/, BYTE* /*into*/, DWORD /*count*/) { return false; }
};

// While a locator is set, a loading DataBlock does not read its bytes into memory: the locator takes
// them from the archive (notes where they lie and skips them) and returns the source to read them
// from later. The locator owns its sources. For a reader of one show at a time on one thread (the
// runtime's sources, PayloadBlocks', may then be read from any thread).
class BlockLocator {
 public:
  virtual ~BlockLocator() = default;
  virtual BlockSource* Locate(CArchive& ar, DWORD size) = 0;
};

// nullptr (the default) loads blocks into memory.
void SetBlockLocator(BlockLocator* locator);
BlockLocator* CurrentBlockLocator();
