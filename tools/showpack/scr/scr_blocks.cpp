/*
 * Embedded blocks are located while a show loads, and their bytes are copied out to separate files
 * afterwards. The copy goes through one 64 KiB buffer, so its memory use does not depend on the
 * block's size.
 */
#include "tools/showpack/scr/scr_blocks.h"

#include <stdlib.h>

#include "framework/exceptions.h"
#include "show/scramble.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"

BlockSource* ScrBlockLocator::Locate(CArchive& ar, DWORD size) {
  if (!opened_) {
    // A show without embedded blocks never gets here, so its file is not opened a second time.
    if (!file_.Open(path_)) Fail(kExitIo, path_ + ": cannot be read");
    opened_ = true;
  }
  return blocks_.Locate(ar, size);
}

namespace {

// Writes size bytes to a new file at path, piece by piece, each taken with read(offset, into, count).
template <class Read>
void WritePieces(DWORD size, Read read, const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) Fail(kExitIo, path + ": cannot be written");
  setvbuf(f, nullptr, _IONBF, 0);  // whole pieces go straight to the file
  const DWORD pieceSize = 1u << 16;
  std::unique_ptr<BYTE, void (*)(void*)> piece(static_cast<BYTE*>(malloc(pieceSize)), free);
  bool ok = piece != nullptr;
  try {
    for (DWORD done = 0; ok && done < size;) {
      // A block of 150000 bytes goes out as 65536, 65536 and 18928.
      const DWORD n = size - done < pieceSize ? size - done : pieceSize;
      read(done, piece.get(), n);
      ok = fwrite(piece.get(), 1, n, f) == n;
      done += n;
    }
  } catch (...) {
    fclose(f);
    throw;
  }
  // fclose comes first in the test so that the file is closed even when a write has already
  // failed.
  if (fclose(f) != 0 || !ok) Fail(kExitIo, path + ": write failed");
}

}  // namespace

void WriteBlockFile(const DataBlock& block, const std::string& path, const std::string& origin) {
  WritePieces(block.size(), [&](DWORD at, BYTE* into, DWORD n) {
    try {
      block.ReadAt(at, into, n);
    } catch (const CException&) {
      Fail(kExitIo, origin + ": changed while it was read");
    }
  }, path);
}
