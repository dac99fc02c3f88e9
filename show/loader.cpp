#include "show/loader.h"

#include <new>

#include "framework/exceptions.h"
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
  for (int i = 0; i < items.GetSize(); ++i)
    if (!items.ItemAt(i)->Prepare()) return FALSE;
  return TRUE;
}
