/*
 * Two block sources answer the same ReadAt call, one from a file on disk and one from a vector in
 * memory. A set EmbeddedSource::bytes takes precedence over the file named by its path. A block is
 * then either filled at once, piece by piece, or pointed at the source to be read later. In that
 * second case the block receives a bare pointer while src.bytes keeps the ownership, so the
 * EmbeddedSource must outlive those reads.
 */
#include "tools/showpack/scr/embedded_sources.h"

#include <stddef.h>
#include <string.h>

#include <algorithm>

#include "show/media_items.h"
#include "show/picture_item.h"
#include "tools/showpack/check/content_check.h"
#include "tools/showpack/description/description.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"

namespace {

class FileSource : public BlockSource {
 public:
  FileSource(const std::string& path, uint64_t size) : path_(path), size_(size) {}
  ~FileSource() override { Close(); }

  void ReadAt(DWORD offset, BYTE* into, DWORD count) override {
    if (!file_) {
      file_ = OpenForReading(path_);
      if (!file_) Fail(kExitInvalidShow, path_ + ": cannot be read");
      setvbuf(file_, nullptr, _IONBF, 0);  // pieces are large: read straight into them
      next_ = 0;
    }
    // next_ is where the last piece ended, so pieces taken in order need no seek.
    if (offset != next_ && !SeekTo(file_, offset)) Changed();
    if (fread(into, 1, count, file_) != count) Changed();
    // Widened before adding, so an end beyond 32 bits does not wrap.
    next_ = (uint64_t)offset + count;
    if (next_ == size_) {  // the last piece: the file must end here too
      const bool longer = fgetc(file_) != EOF;
      // Closed before the verdict; a later read opens the file again and starts from next_ = 0.
      Close();
      if (longer) Changed();
    }
  }

 private:
  [[noreturn]] void Changed() {
    Close();
    Fail(kExitInvalidShow, path_ + ": changed while the show was being built");
  }
  void Close() {
    if (file_) fclose(file_);
    file_ = nullptr;
  }

  std::string path_;
  uint64_t size_;
  FILE* file_ = nullptr;
  uint64_t next_ = 0;
};

class MemorySource : public BlockSource {
 public:
  explicit MemorySource(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
  void ReadAt(DWORD offset, BYTE* into, DWORD count) override {
    if ((uint64_t)offset + count > bytes_.size()) Fail(kExitInvalidShow, "an embedded block is shorter than its size");
    // An empty vector may have a null data(), which memcpy must not be given even for no bytes.
    if (count) memcpy(into, bytes_.data() + offset, count);
  }

 private:
  std::vector<unsigned char> bytes_;
};

}  // namespace

std::shared_ptr<BlockSource> FileBlockSource(const std::string& path, uint64_t size) {
  return std::make_shared<FileSource>(path, size);
}

std::shared_ptr<BlockSource> MemoryBlockSource(std::vector<unsigned char> bytes) {
  return std::make_shared<MemorySource>(std::move(bytes));
}

void SetEmbeddedBytes(EmbeddedSource& src, std::vector<unsigned char> bytes) {
  src.size = bytes.size();
  // The head is copied first, because the next line moves the bytes away.
  src.head.assign(bytes.begin(), bytes.begin() + (ptrdiff_t)std::min(bytes.size(), kContentHeadBytes));
  src.bytes = MemoryBlockSource(std::move(bytes));
}

void LoadEmbeddedBlock(const EmbeddedSource& src, DataBlock& block) {
  if (src.size > kMaxEmbeddedFile) Fail(kExitInvalidShow, src.path + ": larger than a show can embed");
  std::shared_ptr<BlockSource> from = src.bytes ? src.bytes : FileBlockSource(src.path, src.size);
  block.Free();
  BYTE* into = block.Allocate((DWORD)src.size);
  const DWORD piece = 1u << 24;
  // A 40 MiB file is read as 16, 16 and 8 MiB; an empty one skips the loop.
  for (DWORD done = 0; done < (DWORD)src.size;) {
    const DWORD n = std::min<DWORD>(piece, (DWORD)src.size - done);
    from->ReadAt(done, into + done, n);
    done += n;
  }
}

void AttachEmbeddedFile(ShowItem& item, EmbeddedSource& src) {
  if (src.size > kMaxEmbeddedFile) Fail(kExitInvalidShow, src.path + ": larger than a show can embed");
  if (!src.bytes) src.bytes = FileBlockSource(src.path, src.size);
  // Anything but a media item is cast to PictureItem, so only these two kinds may have a source.
  DataBlock& block = item.typeId == kMediaItem ? static_cast<MediaItem&>(item).data
                                               : static_cast<PictureItem&>(item).imageData;
  block.Refer(src.bytes.get(), (DWORD)src.size);
}

void AttachEmbeddedFiles(ShowDescription& show) {
  for (auto& entry : show.sources) AttachEmbeddedFile(*const_cast<ShowItem*>(entry.first), entry.second);
}
