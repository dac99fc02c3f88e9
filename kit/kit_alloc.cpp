/*
 * Allocates RGB picture buffers, multiplying out the byte count only after the size limits accept
 * both dimensions.
 */
#include "kit/kit_alloc.h"
#include "kit/kit_error.h"
#include "kit/kit_limits.h"

uint8_t* KitAllocRgb(int64_t width, int64_t height)
{
  if (!KitSizeValid(width, height)) {
    KitSetError(KitErrorTooLarge);
    return nullptr;
  }
  return (uint8_t*)KitAlloc(size_t(width * height * 3));
}
