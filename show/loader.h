// LoadShow: reads a show payload (behind its reserved first DWORD) into the item list, links the
// user lists, numbers the items and prepares them; the pictures' decodes run on worker threads
// while the rest of the show is read. FALSE for any damage or failed preparation; the
// items read so far stay in the list.
#pragma once
#include "framework/archive.h"
#include "show/item.h"

// Why a load failed, for the one message that tells the user.
enum LoadFailure {
  kLoadOk = 0,
  kLoadNoShow,       // nothing behind the runtime: not a show at all (said nothing)
  kLoadDamaged,      // the stream ends early or contradicts itself
  kLoadNotAShow,     // the signature differs
  kLoadNewer,        // a version above the newest this runtime reads
  kLoadNoMemory,     // memory ran out while reading
  kLoadUnreadable,   // the file could not be read
  kLoadItemFailed,   // an item's preparation failed (failedItem)
};
struct LoadReport {
  LoadFailure failure = kLoadOk;
  const ShowItem* failedItem = nullptr;
};

BOOL LoadShow(CArchive& ar, ItemList& items, LoadReport* report = nullptr);
// The message that names the reason of a failed load.
CString LoadFailureMessage(const LoadReport& report);
// Fields 4 to 6 of the payload: the item count, the records and the user lists. Raises the
// archive's exceptions.
void ReadItems(CArchive& ar, ItemList& items, class ReadItemsWatcher* watcher = nullptr);

// Told where each part of the payload lies, for a reader that keeps the payload's exact bytes
// (positions as the bytes the archive still holds), or that starts work on each item as soon as
// its record is read and it is in the list (the runtime's picture decodes).
class ReadItemsWatcher {
 public:
  virtual ~ReadItemsWatcher() = default;
  virtual void ItemCount(int32_t) {}
  // A record read: from behind its type id (startRemaining) to its end (endRemaining).
  virtual void Record(ShowItem&, uint64_t /*startRemaining*/, uint64_t /*endRemaining*/) {}
  virtual void UserCount(ShowItem&, int32_t) {}
};
// The signature text the runtime expects (its string table on Windows).
CString ExpectedSignature();
