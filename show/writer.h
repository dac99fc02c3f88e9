// The show writer: the same records the loader reads, written in store mode. Used by showpack and
// by every test that needs a payload.
#pragma once
#include <vector>

#include "framework/archive.h"
#include "show/item.h"

// The runtime's exact length; a show starts at this offset of the .scr file.
const DWORD kPayloadOffset = 0x7F000;

// Writes the whole payload (reserved DWORD, signature, version, items, user lists) at the given show
// version. Numbers the items by position; user lists come from each picture's and media's users.
// The show version stays set to version afterwards. Throws the archive's exceptions.
void WriteShow(CArchive& ar, ItemList& items, float version, const char* signature = nullptr);
std::vector<BYTE> BuildPayload(ItemList& items, float version);
