#include "show/scramble.h"

BYTE ScrambleKey(DWORD length) { return (BYTE)((length % kScrambleModulus) + kScrambleAddend); }

void ScramblePiece(BYTE* bytes, size_t count, DWORD fieldLength, ScrambleDirection direction) {
  BYTE k = ScrambleKey(fieldLength);
  if (direction == scrambleWrite) k = (BYTE)(0u - k);
  for (size_t i = 0; i < count; ++i) bytes[i] = (BYTE)(bytes[i] + k);
}

DWORD ScrambleBlock(BYTE* bytes, DWORD length, ScrambleDirection direction) {
  ScramblePiece(bytes, length, length, direction);
  return length;
}
