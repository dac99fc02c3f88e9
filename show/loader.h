// LoadShow: reads a show payload (behind its reserved first DWORD) into the item list, links the
// user lists, numbers the items and prepares them; the pictures' decodes run on worker threads
// while the rest of the show is read. FALSE for any damage or failed preparation; the
// items read so far stay in the list.
#pragma once
#include "framework/archive.h"
#include "show/item.h"

BOOL LoadShow(CArchive& ar, ItemList& items);
// Fields 4 to 6 of the payload: the item count, the records and the user lists; onRead, when given,
// is called with each item once its record is read and it is in the list. Raises the archive's
// exceptions.
typedef void (*ItemReadHook)(void* context, ShowItem* item);
void ReadItems(CArchive& ar, ItemList& items, ItemReadHook onRead = nullptr, void* context = nullptr);
// The signature text the runtime expects (its string table on Windows).
CString ExpectedSignature();
