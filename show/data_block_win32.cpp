#include <windows.h>

#include "show/data_block.h"

BYTE* AllocFixedBlock(DWORD size) { return static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size)); }
void FreeFixedBlock(BYTE* block) { GlobalFree(block); }
