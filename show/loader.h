// LoadShow: reads a show payload (behind its reserved first DWORD) into the item list, links the
// user lists, numbers the items and prepares them, the pictures' decodes on worker threads. FALSE for any damage or failed preparation; the
// items read so far stay in the list.
#pragma once
#include "framework/archive.h"
#include "show/item.h"

BOOL LoadShow(CArchive& ar, ItemList& items);
// Fields 4 to 6 of the payload: the item count, the records and the user lists. Raises the
// archive's exceptions.
void ReadItems(CArchive& ar, ItemList& items);
// The signature text the runtime expects (its string table on Windows).
CString ExpectedSignature();
