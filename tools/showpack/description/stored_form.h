// The bytes of a show that its fields do not say: a record that the model would write otherwise
// (text behind a NUL, a face name's padding, a long string prefix, an old origin flag of 5), a
// negative count, the reserved word, bytes behind the end. dump keeps them as "raw" fields and
// build writes them back, so that a dumped show builds into the same bytes.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "show/item.h"
#include "show/loader.h"
#include "show/writer.h"

std::string HexText(const std::vector<BYTE>& bytes);
bool ParseHex(const std::string& text, std::vector<BYTE>& bytes);
// True when bytes are exactly one string field (in any of its forms) that holds the show signature.
bool IsSignatureForm(const std::vector<BYTE>& bytes);

// Watches a payload being read and remembers where each record lies and what the counts said.
class FormWatcher : public ReadItemsWatcher {
 public:
  explicit FormWatcher(uint64_t payloadBytes) : total_(payloadBytes) {}
  void ItemCount(int32_t count) override { itemCount = count; }
  void Record(ShowItem& item, uint64_t startRemaining, uint64_t endRemaining) override;
  void UserCount(ShowItem& item, int32_t count) override;
  // Fills form: each record whose bytes the model writes differently, read again from the file at
  // payloadOffset; the negative counts. The show version must be the show's.
  void Collect(FILE* file, uint64_t payloadOffset, StoredForm& form);

  int32_t itemCount = 0;

 private:
  struct Range {
    ShowItem* item;
    uint64_t start, end;  // offsets in the payload
  };
  uint64_t total_;
  std::vector<Range> ranges_;
  std::vector<std::pair<ShowItem*, int32_t>> userCounts_;
};

// The bytes that writing item gives up to its embedded file.
std::vector<BYTE> ModelRecord(ShowItem& item);
// "" when the raw record, followed by an embedded file of dataSize bytes, reads back as the
// item that the description says (its fields, name and font); otherwise what differs.
std::string CheckRawRecord(ShowItem& described, const std::vector<BYTE>& record, uint64_t dataSize);
