// Kit buffers as fixed global memory blocks, which their receivers release with GlobalFree.
#include "kit/kit_alloc.h"
#include "kit/kit_error.h"
#include <windows.h>

void* KitAlloc(size_t bytes)
{
  void* block = bytes ? (void*)GlobalAlloc(GPTR, bytes) : nullptr;
  if (!block) KitSetError(KitErrorNoMemory);
  return block;
}

void KitFree(void* block)
{
  if (block) GlobalFree((HGLOBAL)block);
}
