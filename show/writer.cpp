/*
 * Writes a show as one payload: header, item records, user lists and an optional trailer.
 * WriteShow numbers the items first, because users are stored as positions in the list. A
 * StoredForm can replace parts of the output with kept bytes and counts, and BuildPayload runs the
 * same path into memory without one.
 */
#include "show/writer.h"

#include "framework/exceptions.h"
#include "show/loader.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "show/show_version.h"
#include "show/signature.h"

// The block stays owned by the item; a text picture has none, so it gives nullptr like the other
// kinds.
DataBlock* EmbeddedData(ShowItem& item) {
  if (item.typeId == kMediaItem) return &static_cast<MediaItem&>(item).data;
  if (item.typeId == kPictureItem && !static_cast<PictureItem&>(item).IsText())
    return &static_cast<PictureItem&>(item).imageData;
  return nullptr;
}

void WriteShow(CArchive& ar, ItemList& items, float version, const char* signature, const StoredForm* form,
               WriteItemsWatcher* watcher) {
  // The records consult this process-wide version as they are stored, so it must be set before the
  // first; it stays set afterwards.
  SetShowVersion(version);
  for (int i = 0; i < items.GetSize(); ++i) items.ItemAt(i)->index = i;
  ar.WriteDword(form ? form->reserved : 0);
  if (form && !form->signature.empty())
    ar.Write(form->signature.data(), form->signature.size());
  else
    ar.WriteCString(CString(signature ? signature : SHOW_SIGNATURE_TEXT));
  ar.Transfer(version);
  int32_t count = items.GetSize();
  // Only an empty list takes the form's count; the loops below still run on the real one.
  int32_t storedCount = count == 0 && form ? form->emptyItemCount : count;
  ar.Transfer(storedCount);
  for (int i = 0; i < count; ++i) {
    ShowItem* item = items.ItemAt(i);
    if (watcher) watcher->BeforeRecord(*item, i);
    ar.Transfer(item->typeId);
    // Without a form this iterator belongs to no map, so the !form test must come before the
    // comparison.
    auto record = form ? form->records.find(i) : std::map<int, std::vector<BYTE>>::const_iterator();
    if (!form || record == form->records.end()) {
      item->Store(ar);
      continue;
    }
    ar.Write(record->second.data(), record->second.size());
    // The embedded file follows the kept record bytes and comes from the item itself.
    DataBlock* data = EmbeddedData(*item);
    if (data && data->size()) data->Transfer(ar, data->size());
  }
  for (int i = 0; i < count; ++i) {
    ShowItem* item = items.ItemAt(i);
    if (!item->HasUserList()) continue;
    ItemLinkList* users = item->Users();
    int32_t n = users->GetSize();
    // A list without users may still store a nonzero count from the form, with no indices after
    // it.
    if (n == 0 && form) {
      auto empty = form->emptyUserCounts.find(i);
      if (empty != form->emptyUserCounts.end()) n = empty->second;
    }
    ar.Transfer(n);
    for (int u = 0; u < users->GetSize(); ++u) {
      int32_t index = users->ItemAt(u)->index;
      // The range test guards the lookup, and the identity test catches an item of another list
      // whose index happens to fit.
      if (index < 0 || index >= count || items.ItemAt(index) != users->ItemAt(u))
        throw CArchiveException(CArchiveException::badIndex);  // a user that is not in the show
      ar.Transfer(index);
    }
  }
  if (form && !form->trailer.empty()) ar.Write(form->trailer.data(), form->trailer.size());
}

std::vector<BYTE> BuildPayload(ItemList& items, float version) {
  std::vector<BYTE> bytes;
  CMemWriteFile file(bytes);
  CArchive ar(&file, CArchive::store);
  WriteShow(ar, items, version);
  ar.Close();
  return bytes;
}
