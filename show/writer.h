// The show writer: the same records the loader reads, written in store mode. Used by showpack and
// by every test that needs a payload.
#pragma once
#include <map>
#include <vector>

#include "framework/archive.h"
#include "show/item.h"

// The runtime's exact length; a show starts at this offset of the .scr file.
const DWORD kPayloadOffset = 0x7F000;

// Writes the whole payload (reserved DWORD, signature, version, items, user lists) at the given show
// version. Numbers the items by position; user lists come from each picture's and media's users.
// The show version stays set to version afterwards. Throws the archive's exceptions.
// How a show that was read back stored what its fields do not say, so that writing it again gives
// the same bytes. Indexes are positions in the item list.
struct StoredForm {
  DWORD reserved = 0;
  std::vector<BYTE> signature;                // the signature's bytes when not in the short form
  int32_t emptyItemCount = 0;                 // the count written when there are no items (<= 0)
  std::map<int, std::vector<BYTE>> records;   // a record's bytes, up to its embedded file
  std::map<int, int32_t> emptyUserCounts;     // the count written for an empty user list (<= 0)
  std::vector<BYTE> trailer;                  // bytes behind the last user list
};
// Told before each item's record is written, so that a writer that makes the items ready as it goes
// (the pictures of a large show) can finish the item first: its stored fields, its embedded bytes
// and its stored form as they are to be written.
class WriteItemsWatcher {
 public:
  virtual ~WriteItemsWatcher() = default;
  virtual void BeforeRecord(ShowItem& item, int index) = 0;
};
void WriteShow(CArchive& ar, ItemList& items, float version, const char* signature = nullptr,
               const StoredForm* form = nullptr, WriteItemsWatcher* watcher = nullptr);
// The embedded file of a picture or media item, or nullptr for kinds and texts that hold none.
class DataBlock* EmbeddedData(ShowItem& item);
std::vector<BYTE> BuildPayload(ItemList& items, float version);
