#include <windows.h>

#include "show/data_block.h"

// Every page of the block is written once here. A file read into pages that the read itself must
// bring in was measured under Wine ten times slower while other threads of the process are busy
// (the picture decodes of the load), and a third slower when none are, than a read into pages
// touched first.
BYTE* AllocFixedBlock(DWORD size) {
  BYTE* block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size));
  if (block)
    for (DWORD at = 0; at < size; at += 4096) block[at] = 0;
  return block;
}
void FreeFixedBlock(BYTE* block) { GlobalFree(block); }
