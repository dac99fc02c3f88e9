#include "tools/showpack/scr/scr_blocks.h"

#include <stdlib.h>

#include "framework/exceptions.h"
#include "show/scramble.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"

namespace {

// A scrambled field of the .scr: offsets inside it map to the file, bytes are unscrambled on the way.
class ScrFieldSource : public BlockSource {
 public:
  ScrFieldSource(ScrBlockLocator& scr, uint64_t at, DWORD size) : scr_(scr), at_(at), size_(size) {}
  void ReadAt(DWORD offset, BYTE* into, DWORD count) override {
    scr_.ReadFile(at_ + offset, into, count);
    ScramblePiece(into, count, size_, scrambleRead);
  }

 private:
  ScrBlockLocator& scr_;
  uint64_t at_;
  DWORD size_;
};

}  // namespace

ScrBlockLocator::ScrBlockLocator(const std::string& path, uint64_t payloadStart, uint64_t payloadSize)
    : path_(path), payloadStart_(payloadStart), payloadSize_(payloadSize) {}

ScrBlockLocator::~ScrBlockLocator() {
  if (file_) fclose(file_);
}

BlockSource* ScrBlockLocator::Locate(CArchive& ar, DWORD size) {
  // The archive knows what is left of the payload; what is not left has been read.
  const uint64_t left = ar.Remaining();
  if (left > payloadSize_) throw CArchiveException(CArchiveException::generic);  // not over this file
  const uint64_t at = payloadStart_ + (payloadSize_ - left);
  ar.Skip(size);
  sources_.push_back(std::unique_ptr<BlockSource>(new ScrFieldSource(*this, at, size)));
  return sources_.back().get();
}

void ScrBlockLocator::ReadFile(uint64_t at, BYTE* into, DWORD count) {
  if (!file_) {
    file_ = OpenForReading(path_);
    if (!file_) Fail(kExitIo, path_ + ": cannot be read");
    setvbuf(file_, nullptr, _IONBF, 0);  // pieces are large: read straight into them
  }
  if (at != next_ && !SeekTo(file_, at)) Fail(kExitIo, path_ + ": cannot be read");
  next_ = (uint64_t)-1;
  if (fread(into, 1, count, file_) != count) Fail(kExitIo, path_ + ": changed while it was read");
  next_ = at + count;
}

void WriteBlockFile(const DataBlock& block, const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) Fail(kExitIo, path + ": cannot be written");
  setvbuf(f, nullptr, _IONBF, 0);  // whole pieces go straight to the file
  const DWORD pieceSize = 1u << 16;
  std::unique_ptr<BYTE, void (*)(void*)> piece(static_cast<BYTE*>(malloc(pieceSize)), free);
  bool ok = piece != nullptr;
  try {
    for (DWORD done = 0; ok && done < block.size();) {
      const DWORD n = block.size() - done < pieceSize ? block.size() - done : pieceSize;
      block.ReadAt(done, piece.get(), n);
      ok = fwrite(piece.get(), 1, n, f) == n;
      done += n;
    }
  } catch (...) {
    fclose(f);
    throw;
  }
  if (fclose(f) != 0 || !ok) Fail(kExitIo, path + ": write failed");
}
