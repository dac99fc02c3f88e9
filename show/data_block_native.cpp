/*
 * Serves fixed blocks from the C heap; Allocate turns malloc's nullptr into CMemoryException.
 */
#include <stdlib.h>

#include "show/data_block.h"

BYTE* AllocFixedBlock(DWORD size) { return static_cast<BYTE*>(malloc(size)); }
void FreeFixedBlock(BYTE* block) { free(block); }
