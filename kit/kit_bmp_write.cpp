// 24-bit Windows bitmap files.
#include "kit/kit_error.h"
#include "kit/kit_limits.h"
#include "kit/kit_writers.h"
#include <stdlib.h>
#include <string.h>

namespace {

void Put16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }
void Put32(uint8_t* p, uint32_t v) { Put16(p, v), Put16(p + 2, v >> 16); }

}  // namespace

bool KitWriteBmp(KitDest* dest, const uint8_t* rgb, int width, int height)
{
  if (!dest || !rgb || !KitSizeValid(width, height)) {
    KitSetError(KitErrorArgument);
    return false;
  }
  // Each row is padded to a multiple of four bytes: width 3 needs 9 bytes and takes 12.
  size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  uint64_t imageBytes = uint64_t(stride) * uint64_t(height);
  // The bytes not set below stay zero, which is right for the reserved fields, no compression,
  // unstated resolution and default colour counts.
  uint8_t header[54] = {'B', 'M'};
  Put32(header + 2, uint32_t(54 + imageBytes));
  Put32(header + 10, 54);
  Put32(header + 14, 40);
  Put32(header + 18, uint32_t(width));
  Put32(header + 22, uint32_t(height));
  Put16(header + 26, 1);
  Put16(header + 28, 24);
  Put32(header + 34, uint32_t(imageBytes));
  // Zero-filled for the sake of the padding at the row's end, which the loop never writes but the
  // file includes.
  uint8_t* row = (uint8_t*)calloc(1, stride);
  if (!row) {
    KitSetError(KitErrorNoMemory);
    return false;
  }
  bool ok = KitDestWrite(dest, header, sizeof header);
  // The positive height in the header means bottom row first. The loop stops at the first failed
  // write.
  for (int y = height - 1; ok && y >= 0; --y) {
    const uint8_t* s = rgb + size_t(y) * width * 3;
    for (int x = 0; x < width; ++x, s += 3) row[3 * x] = s[2], row[3 * x + 1] = s[1], row[3 * x + 2] = s[0];
    ok = KitDestWrite(dest, row, stride);
  }
  free(row);
  return ok;
}
