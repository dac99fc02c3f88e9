/*
 * Finds the stored records of a show that the model would write with other bytes. While a payload
 * is read, FormWatcher notes where each record lies; Collect runs afterwards, reads those ranges
 * again from the file and compares each with DescribedRecord, which takes the item through its
 * described fields and back. CheckRawRecord works in the other direction: it loads raw bytes into
 * a new item and compares the fields. The watcher holds plain pointers, so the items must live
 * until Collect returns.
 */
#include "tools/showpack/description/stored_form.h"

#include <string.h>

#include "framework/exceptions.h"
#include "show/data_block.h"
#include "show/registry.h"
#include "show/signature.h"
#include "tools/showpack/description/fields.h"
#include "tools/showpack/io/files.h"

std::string HexText(const std::vector<BYTE>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (BYTE b : bytes) s += kDigits[b >> 4], s += kDigits[b & 15];
  return s;
}

// Takes digits in either case: "4f" and "4F" both give 4 * 16 + 15 = 79. An odd length fails
// before bytes is touched, but a bad digit leaves the pairs read so far in it. Empty text succeeds
// with no bytes.
bool ParseHex(const std::string& text, std::vector<BYTE>& bytes) {
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  if (text.size() % 2) return false;
  bytes.clear();
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back((BYTE)(hi * 16 + lo));
  }
  return true;
}

bool IsSignatureForm(const std::vector<BYTE>& bytes) {
  try {
    CMemReadFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load, 256);
    CString text;
    ar.ReadCString(text);
    // The remaining count must be zero too, or a signature followed by other bytes would pass.
    return text == CString(SHOW_SIGNATURE_TEXT) && ar.Remaining() == 0;
  } catch (const CException&) {
    return false;
  }
}

namespace {

// Keeps the first bytes written to it and counts the rest, so that an embedded file of any size
// passes through without being held.
class PrefixSink : public CFile {
 public:
  explicit PrefixSink(uint64_t keep) : keep_(keep) {}
  UINT Read(void*, UINT) override { return 0; }
  void Write(const void* buffer, UINT count) override {
    const BYTE* b = (const BYTE*)buffer;
    // Past keep_ bytes only total grows, so a sink with keep 0 is a pure counter.
    for (UINT i = 0; i < count && kept.size() < keep_; ++i) kept.push_back(b[i]);
    total += count;
  }
  std::vector<BYTE> kept;
  uint64_t total = 0;

 private:
  uint64_t keep_;
};

// A record's bytes, then an embedded file of zeros of the given size.
class RecordSource : public CFile {
 public:
  // The record is held by reference and must outlive the source.
  RecordSource(const std::vector<BYTE>& record, uint64_t dataSize) : record_(record), dataSize_(dataSize) {}
  UINT Read(void* buffer, UINT count) override {
    BYTE* out = (BYTE*)buffer;
    UINT done = 0;
    for (; done < count && pos_ < record_.size(); ++done) out[done] = record_[pos_++];
    for (; done < count && pos_ < record_.size() + dataSize_; ++done, ++pos_) out[done] = 0;
    return done;
  }
  void Write(const void*, UINT) override {}
  uint64_t Remaining() override { return record_.size() + dataSize_ - pos_; }

 private:
  const std::vector<BYTE>& record_;
  uint64_t dataSize_;
  uint64_t pos_ = 0;
};

uint64_t DataSize(ShowItem& item) {
  DataBlock* data = EmbeddedData(item);
  return data ? data->size() : 0;
}

}  // namespace

void FormWatcher::Record(ShowItem& item, uint64_t startRemaining, uint64_t endRemaining) {
  // Turns what was left to read into offsets from the start: of 1000 bytes, 900 left at the start
  // and 850 at the end give the range 100 to 150.
  ranges_.push_back({&item, total_ - startRemaining, total_ - endRemaining});
}

void FormWatcher::UserCount(ShowItem& item, int32_t count) {
  if (count < 0) userCounts_.push_back({&item, count});
}

std::vector<BYTE> ModelRecord(ShowItem& item) {
  // Two passes: one measures, one keeps the bytes before the embedded file, which is never held.
  uint64_t total;
  {
    PrefixSink counter(0);
    CArchive ar(&counter, CArchive::store);
    item.Store(ar);
    ar.Close();
    total = counter.total;
  }
  // The embedded file is stored last, so cutting its size off the total leaves the record proper.
  PrefixSink sink(total - DataSize(item));
  CArchive ar(&sink, CArchive::store);
  item.Store(ar);
  ar.Close();
  return sink.kept;
}

// The record that building the item's description would write: the item's fields as dump
// describes them, read into a new item, which borrows the item's embedded file while it is stored.
static std::vector<BYTE> DescribedRecord(ShowItem& item) {
  ShowItem* fresh = NewDefaultItem(item);
  const Json fields = DescribeItemFields(item);
  std::vector<Problem> problems;
  ItemContext context;
  FieldReader reader(fields, context, problems, "", &problems);
  ReadItemFields(reader, *fresh);
  DataBlock* mine = EmbeddedData(item);
  DataBlock* borrowed = EmbeddedData(*fresh);
  // The new item has to store the real file's size, so the two blocks trade contents for the time
  // of the store. Both the normal and the throwing path trade them back before fresh is deleted.
  if (mine && borrowed) mine->Swap(*borrowed);
  std::vector<BYTE> record;
  try {
    record = ModelRecord(*fresh);
  } catch (...) {
    if (mine && borrowed) mine->Swap(*borrowed);
    delete fresh;
    throw;
  }
  if (mine && borrowed) mine->Swap(*borrowed);
  delete fresh;
  return record;
}

void FormWatcher::Collect(FILE* file, uint64_t payloadOffset, StoredForm& form) {
  if (itemCount < 0) form.emptyItemCount = itemCount;
  for (const Range& r : ranges_) {
    // A range of 5050 bytes with an embedded file of 5000 leaves 50 to compare.
    const uint64_t length = r.end - r.start - DataSize(*r.item);
    std::vector<BYTE> stored((size_t)length);
    if (!SeekTo(file, payloadOffset + r.start) || fread(stored.data(), 1, stored.size(), file) != stored.size())
      throw CFileException(0);
    if (stored != DescribedRecord(*r.item)) form.records[r.item->index] = stored;
  }
  // A negative count is kept only for an item that ended up with no users.
  for (auto& uc : userCounts_)
    if (uc.first->Users()->GetSize() == 0) form.emptyUserCounts[uc.first->index] = uc.second;
}

std::string CheckRawRecord(ShowItem& described, const std::vector<BYTE>& record, uint64_t dataSize) {
  ShowItem* back = GetItemRegistry()->GetPrototype(described.typeId)->CreateNew();
  std::string problem;
  try {
    RecordSource source(record, dataSize);
    CArchive ar(&source, CArchive::load);
    back->Load(ar);
    // Bytes left over mean that the item took less than the record and its file together.
    if (ar.Remaining() != 0) problem = "it is longer than the item's record";
    else if (DataSize(*back) != dataSize) problem = "it gives the embedded file another size";
  } catch (const CException&) {
    problem = "it ends inside the item's record";
  }
  if (problem.empty()) {
    // Compared in both directions: the first loop finds fields that are absent or differ, the
    // second those that only the raw record has.
    const Json want = DescribeItemFields(described), got = DescribeItemFields(*back);
    for (auto it = want.begin(); it != want.end() && problem.empty(); ++it)
      if (!got.contains(it.key()) || got[it.key()] != it.value()) problem = "it says another \"" + it.key() + "\"";
    for (auto it = got.begin(); it != got.end() && problem.empty(); ++it)
      if (!want.contains(it.key())) problem = "it says another \"" + it.key() + "\"";
  }
  delete back;
  return problem;
}
