// Kit buffers on the C heap (the Linux build).
#include "kit/kit_alloc.h"
#include "kit/kit_error.h"
#include <stdlib.h>

void* KitAlloc(size_t bytes)
{
  void* block = bytes ? calloc(1, bytes) : nullptr;
  if (!block) KitSetError(KitErrorNoMemory);
  return block;
}

void KitFree(void* block) { free(block); }
