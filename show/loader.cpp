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

static void PrepareAheadTask(void* context, int index) { static_cast<ShowItem**>(context)[index]->PrepareAhead(); }

// The prepare pass. The items' ahead work (the picture decodes) runs on a pool, taken in list order;
// every item's Prepare runs here, in list order, once its own ahead work is done. So the first
// failing item in list order is the one that reports, and the pass ends there as a serial pass would.
static BOOL PrepareItems(ItemList& items) {
  std::vector<ShowItem*> ahead;
  for (int i = 0; i < items.GetSize(); ++i)
    if (items.ItemAt(i)->WantsPrepareAhead()) ahead.push_back(items.ItemAt(i));
  WorkPool pool(PrepareAheadTask, ahead.data(), int(ahead.size()), WorkPool::ProcessorWorkers());
  size_t waited = 0;
  for (int i = 0; i < items.GetSize(); ++i) {
    ShowItem* item = items.ItemAt(i);
    if (waited < ahead.size() && ahead[waited] == item) pool.WaitFor(int(waited++));
    if (!item->Prepare()) return FALSE;  // the pool cancels what has not started and waits for the rest
  }
  return TRUE;
}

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
    return PrepareItems(items);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}
