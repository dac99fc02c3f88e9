/*
 * Copies RGB pixels over a target, keeping the target's pixel wherever the source matches the key
 * colour exactly.
 */
#include "kit/kit_bitmap.h"

void KitMergeTransparent(uint8_t* target, const uint8_t* rgb, size_t pixels, COLORREF key)
{
  uint8_t r = GetRValue(key), g = GetGValue(key), b = GetBValue(key);
  for (size_t i = 0; i < pixels; ++i, target += 3, rgb += 3) {
    if (rgb[0] == r && rgb[1] == g && rgb[2] == b) continue;
    target[0] = rgb[0], target[1] = rgb[1], target[2] = rgb[2];
  }
}
