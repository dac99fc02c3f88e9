// The scrambler works on several bytes at once; each byte must still get exactly its own sum
// modulo 256, whatever its value, position, the piece's length and the key.
#include <gtest/gtest.h>

#include <vector>

#include "show/scramble.h"

namespace {

TEST(Scramble, EveryByteGetsTheKeyModulo256AtEveryLengthAndKey) {
  for (DWORD field = 0; field < kScrambleModulus; ++field) {  // every key
    const BYTE k = ScrambleKey(field);
    for (size_t count : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 255u, 256u, 257u, 1000u}) {
      std::vector<BYTE> bytes(count + 3);
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = BYTE(i * 37 + field * 11);  // every value
      for (ScrambleDirection d : {scrambleRead, scrambleWrite}) {
        std::vector<BYTE> got = bytes;
        ScramblePiece(got.data() + 1, count, field, d);  // unaligned, with untouched neighbours
        for (size_t i = 0; i < got.size(); ++i) {
          BYTE want = i >= 1 && i <= count ? BYTE(bytes[i] + (d == scrambleRead ? k : -k)) : bytes[i];
          ASSERT_EQ(got[i], want) << "field " << field << ", count " << count << ", byte " << i;
        }
      }
    }
  }
}

}  // namespace
