#include "show/loader.h"

#include <new>
#include <vector>

#include "framework/exceptions.h"
#include "framework/work_pool.h"
#include "show/registry.h"
#include "show/show_version.h"

// A user list names items by index; an index outside the list is damage.
static void ReadUsers(CArchive& ar, ShowItem& source, ItemList& items) {
  int32_t count;
  ar.Transfer(count);
  for (int32_t i = 0; i < count; ++i) {
    int32_t index;
    ar.Transfer(index);
    if (index < 0 || index >= items.GetSize()) throw CArchiveException(CArchiveException::badIndex);
    ShowItem* user = items.ItemAt(index);
    user->SetSource(&source);
    source.Users()->Append(user);
  }
}

void ReadItems(CArchive& ar, ItemList& items) {
  ItemRegistry* registry = GetItemRegistry();
  int32_t count;
  ar.Transfer(count);
  for (int32_t i = 0; i < count; ++i) {
    int32_t typeId;
    ar.Transfer(typeId);
    ShowItem* prototype = registry->GetPrototype(typeId);
    if (!prototype) throw CArchiveException(CArchiveException::badClass);
    ShowItem* item = prototype->CreateNew();
    try {
      item->Load(ar);
    } catch (...) {
      delete item;
      throw;
    }
    items.Add(item);
  }
  for (int i = 0; i < items.GetSize(); ++i) {
    ShowItem* item = items.ItemAt(i);
    if (item->HasUserList()) ReadUsers(ar, *item, items);
  }
}

namespace {

void PrepareAheadTask(void*, void* item) { static_cast<ShowItem*>(item)->PrepareAhead(); }

// The prepare pass with the items' ahead work (the picture decodes) on a pool, queued in list order
// once the whole show is read. (Decoding while the rest is still read was measured slower under
// Wine: the reads of the large embedded files slow down by more than the overlap gains.)
struct AheadWork {
  AheadWork() : pool(PrepareAheadTask, nullptr, WorkPool::ProcessorWorkers()) {}
  void Queue(ItemList& items) {
    for (int i = 0; i < items.GetSize(); ++i) {
      ShowItem* item = items.ItemAt(i);
      if (!item->WantsPrepareAhead()) continue;
      queued.reserve(queued.size() + 1);  // no throw between the Add and the record of it
      pool.Add(item);
      queued.push_back(item);
    }
  }
  // Every item's Prepare in list order, each after its own ahead work. So the first failing item in
  // list order is the one that reports, and the pass ends there, exactly as a pass without ahead
  // work would.
  BOOL PrepareItems(ItemList& items) {
    Queue(items);
    size_t waited = 0;
    for (int i = 0; i < items.GetSize(); ++i) {
      ShowItem* item = items.ItemAt(i);
      if (waited < queued.size() && queued[waited] == item) pool.WaitFor(int(waited++));
      if (!item->Prepare()) return FALSE;  // the pool cancels what has not started and waits for the rest
    }
    return TRUE;
  }
  WorkPool pool;
  std::vector<ShowItem*> queued;  // in list order, task i = queued[i]
};

}  // namespace

BOOL LoadShow(CArchive& ar, ItemList& items) {
  SetShowVersion(0.0f);
  try {
    CString expected = ExpectedSignature();
    CString signature;
    ar.ReadCString(signature);
    float version;
    ar.Transfer(version);
    SetShowVersion(version);
    if (signature != expected || (double)version > kNewestShowVersionBound)
      throw CArchiveException(CArchiveException::badSchema);
    ReadItems(ar, items);
  } catch (const CException&) {
    return FALSE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  for (int i = 0; i < items.GetSize(); ++i) items.ItemAt(i)->index = i;
  try {
    AheadWork ahead;  // its pool is joined before the items can go
    return ahead.PrepareItems(items);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}
