#include "show/writer.h"

#include "framework/exceptions.h"
#include "show/loader.h"
#include "show/show_version.h"
#include "show/signature.h"

void WriteShow(CArchive& ar, ItemList& items, float version, const char* signature) {
  SetShowVersion(version);
  for (int i = 0; i < items.GetSize(); ++i) items.ItemAt(i)->index = i;
  ar.WriteDword(0);  // reserved
  ar.WriteCString(CString(signature ? signature : SHOW_SIGNATURE_TEXT));
  ar.Transfer(version);
  int32_t count = items.GetSize();
  ar.Transfer(count);
  for (int i = 0; i < count; ++i) {
    ShowItem* item = items.ItemAt(i);
    ar.Transfer(item->typeId);
    item->Store(ar);
  }
  for (int i = 0; i < count; ++i) {
    ShowItem* item = items.ItemAt(i);
    if (!item->HasUserList()) continue;
    ItemLinkList* users = item->Users();
    int32_t n = users->GetSize();
    ar.Transfer(n);
    for (int u = 0; u < n; ++u) {
      int32_t index = users->ItemAt(u)->index;
      if (index < 0 || index >= count || items.ItemAt(index) != users->ItemAt(u))
        throw CArchiveException(CArchiveException::badIndex);  // a user that is not in the show
      ar.Transfer(index);
    }
  }
}

std::vector<BYTE> BuildPayload(ItemList& items, float version) {
  std::vector<BYTE> bytes;
  CMemWriteFile file(bytes);
  CArchive ar(&file, CArchive::store);
  WriteShow(ar, items, version);
  ar.Close();
  return bytes;
}
