// Little-endian field access for the header parsers; callers check the length first.
#pragma once
#include <stdint.h>

inline uint16_t KitLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t KitLe32(const uint8_t* p)
{
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// A channel value 0..maxValue scaled to 0..255 with rounding.
inline uint8_t KitScaleBits(uint32_t value, uint32_t maxValue)
{
  return maxValue ? uint8_t((uint64_t(value) * 255 + maxValue / 2) / maxValue) : 0;
}
