// Memory of the pixel buffers that the kit hands out. On Windows a block is fixed global memory, so
// its receiver may free it with GlobalFree as well as with KitFree; natively it is the C heap.
#pragma once
#include <stddef.h>
#include <stdint.h>

// A zero-filled block of `bytes` bytes, or null (also for 0 bytes). Sets KitErrorNoMemory on failure.
void* KitAlloc(size_t bytes);
// Frees a block from KitAlloc or from any kit operation that returns a buffer; null is ignored.
void KitFree(void* block);
// A zero-filled RGB buffer of width x height x 3 bytes after checking the size against the kit's
// limits (KitErrorTooLarge / KitErrorNoMemory), or null.
uint8_t* KitAllocRgb(int64_t width, int64_t height);
