#include "show/scramble.h"

#include <stdint.h>
#include <string.h>

BYTE ScrambleKey(DWORD length) { return (BYTE)((length % kScrambleModulus) + kScrambleAddend); }

#ifdef __OPTIMIZE_SIZE__
// Adds k to each of the four bytes of x, each modulo 256 (no carry between bytes).
static inline uint32_t AddBytes(uint32_t x, uint32_t kkkk) {
  return ((x & 0x7F7F7F7Fu) + (kkkk & 0x7F7F7F7Fu)) ^ ((x ^ kkkk) & 0x80808080u);
}
#endif

// Embedded files are hundreds of megabytes in a large show. A compiler that vectorises (the tools'
// optimised build) does best with the plain loop; the runtime, built for size, does not vectorise
// it, and gets four bytes at a time by hand.
void ScramblePiece(BYTE* bytes, size_t count, DWORD fieldLength, ScrambleDirection direction) {
  BYTE k = ScrambleKey(fieldLength);
  if (direction == scrambleWrite) k = (BYTE)(0u - k);
  size_t i = 0;
#ifdef __OPTIMIZE_SIZE__
  const uint32_t kkkk = k * 0x01010101u;
  for (; i + 8 <= count; i += 8) {
    uint32_t w[2];
    memcpy(w, bytes + i, 8);
    w[0] = AddBytes(w[0], kkkk);
    w[1] = AddBytes(w[1], kkkk);
    memcpy(bytes + i, w, 8);
  }
#endif
  for (; i < count; ++i) bytes[i] = (BYTE)(bytes[i] + k);
}

DWORD ScrambleBlock(BYTE* bytes, DWORD length, ScrambleDirection direction) {
  ScramblePiece(bytes, length, length, direction);
  return length;
}

void ScrambleUnits(WORD* units, DWORD count, ScrambleDirection direction) {
  const WORD k = ScrambleKey(count);
  for (DWORD i = 0; i < count; ++i) units[i] = (WORD)(direction == scrambleRead ? units[i] + k : units[i] - k);
}
