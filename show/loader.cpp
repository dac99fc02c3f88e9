#include "show/loader.h"

#include <memory>
#include <new>
#include <vector>

#include "framework/exceptions.h"
#include "framework/work_pool.h"
#include "show/registry.h"
#include "show/show_version.h"

// A user list names items by index; an index outside the list is damage.
static void ReadUsers(CArchive& ar, ShowItem& source, ItemList& items, ReadItemsWatcher* watcher) {
  int32_t count;
  ar.Transfer(count);
  if (watcher) watcher->UserCount(source, count);
  for (int32_t i = 0; i < count; ++i) {
    int32_t index;
    ar.Transfer(index);
    if (index < 0 || index >= items.GetSize()) throw CArchiveException(CArchiveException::badIndex);
    ShowItem* user = items.ItemAt(index);
    user->SetSource(&source);
    source.Users()->Append(user);
  }
}

void ReadItems(CArchive& ar, ItemList& items, ReadItemsWatcher* watcher) {
  ItemRegistry* registry = GetItemRegistry();
  int32_t count;
  ar.Transfer(count);
  if (watcher) watcher->ItemCount(count);
  for (int32_t i = 0; i < count; ++i) {
    int32_t typeId;
    ar.Transfer(typeId);
    ShowItem* prototype = registry->GetPrototype(typeId);
    if (!prototype) throw CArchiveException(CArchiveException::badClass);
    ShowItem* item = prototype->CreateNew();
    const uint64_t start = watcher ? ar.Remaining() : 0;
    try {
      item->Load(ar);
    } catch (...) {
      delete item;
      throw;
    }
    items.Add(item);
    if (watcher) watcher->Record(*item, start, ar.Remaining());
  }
  for (int i = 0; i < items.GetSize(); ++i) {
    ShowItem* item = items.ItemAt(i);
    if (item->HasUserList()) ReadUsers(ar, *item, items, watcher);
  }
}

namespace {

void PrepareAheadTask(void*, void* item) { static_cast<ShowItem*>(item)->PrepareAhead(); }

// The items' ahead work (the picture decodes) on a pool: each item that can use it is queued as soon
// as its record is read, so the decodes overlap the reading of the rest of the show.
struct AheadWork : ReadItemsWatcher {
  AheadWork() : pool(PrepareAheadTask, nullptr, WorkPool::ProcessorWorkers()) {}
  void Record(ShowItem& item, uint64_t, uint64_t) override {
    if (!item.CanPrepareAhead()) return;
    queued.reserve(queued.size() + 1);  // no throw between the Add and the record of it
    pool.Add(&item);
    queued.push_back(&item);
  }
  // Every item's Prepare in list order, each after its own ahead work. So the first failing item in
  // list order is the one that reports, and the pass ends there, exactly as a pass without ahead
  // work would.
  ShowItem* PrepareItems(ItemList& items) {
    size_t waited = 0;
    for (int i = 0; i < items.GetSize(); ++i) {
      ShowItem* item = items.ItemAt(i);
      if (waited < queued.size() && queued[waited] == item) pool.WaitFor(int(waited++));
      if (!item->Prepare()) return item;  // the pool cancels what has not started and waits for the rest
    }
    return nullptr;
  }
  WorkPool pool;
  std::vector<ShowItem*> queued;  // in list order, task i = queued[i]
};

}  // namespace

static BOOL Failed(LoadReport* report, LoadFailure failure) {
  if (report) report->failure = failure;
  return FALSE;
}

BOOL LoadShow(CArchive& ar, ItemList& items, LoadReport* report) {
  SetShowVersion(0.0f);
  AheadWork* ahead = nullptr;
  try {
    ahead = new AheadWork;
  } catch (const std::bad_alloc&) {
    return Failed(report, kLoadNoMemory);
  }
  std::unique_ptr<AheadWork> joinsAtTheEnd(ahead);  // its workers are done before the items can go
  try {
    CString expected = ExpectedSignature();
    CString signature;
    ar.ReadCString(signature);
    float version;
    ar.Transfer(version);
    SetShowVersion(version);
    if (signature != expected) return Failed(report, kLoadNotAShow);
    if ((double)version > kNewestShowVersionBound) return Failed(report, kLoadNewer);
    ReadItems(ar, items, ahead);
  } catch (const CMemoryException&) {
    return Failed(report, kLoadNoMemory);
  } catch (const CFileException&) {
    return Failed(report, kLoadUnreadable);
  } catch (const CException&) {
    return Failed(report, kLoadDamaged);
  } catch (const std::bad_alloc&) {
    return Failed(report, kLoadNoMemory);
  }
  for (int i = 0; i < items.GetSize(); ++i) items.ItemAt(i)->index = i;
  const ShowItem* failed = ahead->PrepareItems(items);
  if (!failed) return TRUE;
  if (report) report->failedItem = failed;
  return Failed(report, kLoadItemFailed);
}

CString LoadFailureMessage(const LoadReport& report) {
  switch (report.failure) {
    case kLoadOk:
    case kLoadNoShow: break;
    case kLoadDamaged: return "The show in this screen saver is damaged or incomplete and cannot be played.";
    case kLoadNotAShow: return "This screen saver holds no show that it can play.";
    case kLoadNewer: return "The show in this screen saver was made for a newer version and cannot be played.";
    case kLoadNoMemory: return "There is not enough memory to load the show.";
    case kLoadUnreadable: return "The screen saver's file cannot be read.";
    case kLoadItemFailed: {
      CString message = "The show cannot be played: its item \"";
      if (report.failedItem) message += report.failedItem->name.text;
      return message + "\" cannot be prepared.";
    }
  }
  return "";
}
