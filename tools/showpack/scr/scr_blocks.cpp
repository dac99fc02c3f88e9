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
  const std::string& Path() const { return scr_.Path(); }
  uint64_t At() const { return at_; }
  DWORD Size() const { return size_; }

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
      const DWORD n = size - done < pieceSize ? size - done : pieceSize;
      read(done, piece.get(), n);
      ok = fwrite(piece.get(), 1, n, f) == n;
      done += n;
    }
  } catch (...) {
    fclose(f);
    throw;
  }
  if (fclose(f) != 0 || !ok) Fail(kExitIo, path + ": write failed");
}

}  // namespace

void WriteBlockFile(const DataBlock& block, const std::string& path) {
  const ScrFieldSource* field = dynamic_cast<const ScrFieldSource*>(block.source());
  if (!field) {
    WritePieces(block.size(), [&](DWORD at, BYTE* into, DWORD n) { block.ReadAt(at, into, n); }, path);
    return;
  }
  FILE* in = OpenForReading(field->Path());
  if (!in || !SeekTo(in, field->At())) {
    if (in) fclose(in);
    Fail(kExitIo, field->Path() + ": cannot be read");
  }
  setvbuf(in, nullptr, _IONBF, 0);  // pieces are large: read straight into them
  try {
    WritePieces(block.size(), [&](DWORD, BYTE* into, DWORD n) {
      if (fread(into, 1, n, in) != n) Fail(kExitIo, field->Path() + ": changed while it was read");
      ScramblePiece(into, n, field->Size(), scrambleRead);
    }, path);
  } catch (...) {
    fclose(in);
    throw;
  }
  fclose(in);
}
