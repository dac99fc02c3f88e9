/*
 * Notes where each embedded file lies instead of loading it. Locate derives the field's position
 * from what the archive has left, skips its bytes and keeps a PayloadField for it. Later reads go
 * back to the file: ReadAt unscrambles through PayloadBlocks::Read, while ReadStored delivers the
 * bytes as stored.
 */
#include "show/payload_blocks.h"

#include "framework/exceptions.h"
#include "show/scramble.h"

namespace {

class PayloadField : public BlockSource {
 public:
  PayloadField(PayloadBlocks& blocks, uint64_t at, DWORD size) : blocks_(blocks), at_(at), size_(size) {}
  void ReadAt(DWORD offset, BYTE* into, DWORD count) override { blocks_.Read(at_ + offset, into, count, size_); }
  bool ReadStored(DWORD offset, BYTE* into, DWORD count) override {
    // Subtracting after the first test keeps offset + count from wrapping at 32 bits.
    return offset <= size_ && count <= size_ - offset && blocks_.File().ReadAt(at_ + offset, into, count);
  }

 private:
  PayloadBlocks& blocks_;
  uint64_t at_;
  DWORD size_;
};

}  // namespace

BlockSource* PayloadBlocks::Locate(CArchive& ar, DWORD size) {
  // What the archive has not yet delivered lies at the end of the payload.
  const uint64_t left = ar.Remaining();
  if (left > size_) throw CArchiveException(CArchiveException::generic);  // not this file's archive
  // With room reserved first, emplace_back cannot fail after the new and leak the field.
  sources_.reserve(sources_.size() + 1);
  // With start_ 1000, size_ 500 and 200 bytes left, the field begins at 1300.
  const uint64_t at = start_ + (size_ - left);
  ar.Skip(size);
  sources_.emplace_back(new PayloadField(*this, at, size));
  return sources_.back().get();
}

void PayloadBlocks::Read(uint64_t at, BYTE* into, DWORD count, DWORD fieldSize) {
  if (count == 0) return;
  if (!file_.ReadAt(at, into, count)) throw CArchiveException(CArchiveException::endOfFile);
  ScramblePiece(into, count, fieldSize, scrambleRead);
}
