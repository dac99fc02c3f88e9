// ZSoft PCX files.
#include "kit/kit_alloc.h"
#include "kit/kit_bytes.h"
#include "kit/kit_error.h"
#include "kit/kit_limits.h"
#include "kit/kit_readers.h"
#include <stdlib.h>
#include <string.h>

namespace {

const size_t kHeader = 128;
const size_t kVgaPalette = 769;  // marker 0x0C and 256 RGB entries at the end of the file
// One RLE pair (2 bytes) yields at most 63 bytes.
const uint64_t kMaxRunBytes = 63;

uint8_t* Fail(KitError code)
{
  KitSetError(code);
  return nullptr;
}

// These layouts give a palette index of at most 4 bits (0..15), which the header's 16 entries
// cover, or of 8 bits (0..255).
bool Indexed(int bits, int planes)
{
  return (bits == 1 && planes >= 1 && planes <= 4) || ((bits == 2 || bits == 4) && planes == 1) ||
         (bits == 8 && planes == 1);
}

}  // namespace

uint8_t* KitReadPcx(KitSource* source, int* width, int* height)
{
  *width = *height = 0;
  const uint8_t* p = source->data + source->pos;
  size_t n = source->size - source->pos;
  // The length test comes first: the header fields below are read without further checks.
  if (n < kHeader || p[0] != 0x0A) return Fail(KitErrorCorrupt);
  int encoding = p[2], bits = p[3], planes = p[65];
  // The stored bounds are inclusive: 0 and 639 give 640 columns. Reversed bounds give zero or
  // less, which KitSizeValid refuses.
  int64_t w = int64_t(KitLe16(p + 8)) - KitLe16(p + 4) + 1;
  int64_t h = int64_t(KitLe16(p + 10)) - KitLe16(p + 6) + 1;
  size_t planeBytes = KitLe16(p + 66);
  if (encoding > 1) return Fail(KitErrorFormat);
  bool rgb = bits == 8 && (planes == 3 || planes == 4);
  if (!rgb && !Indexed(bits, planes)) return Fail(KitErrorFormat);
  if (!KitSizeValid(w, h)) return Fail(KitErrorTooLarge);
  // A plane may be padded but not shorter than its pixels, or the unpacking below would read past
  // it. Ten 1-bit pixels need (10 + 7) / 8 = 2 bytes.
  if (planeBytes < (uint64_t(w) * bits + 7) / 8) return Fail(KitErrorCorrupt);

  // The palette: 2 levels for 1-bit, the header's 16 entries for up to 4 bits, the VGA block or grey.
  uint8_t palette[256][3];
  size_t end = n;
  if (bits == 8 && planes == 1) {
    bool vga = n >= kHeader + kVgaPalette && p[n - kVgaPalette] == 0x0C;
    for (int i = 0; i < 256; ++i) {
      for (int c = 0; c < 3; ++c) palette[i][c] = vga ? p[n - 768 + 3 * i + c] : uint8_t(i);
    }
    // Keeps the decoder from taking palette bytes for picture data.
    if (vga) end = n - kVgaPalette;
  } else if (bits == 1 && planes == 1) {
    memset(palette, 0, sizeof palette);
    memset(palette[1], 255, 3);
  } else {
    memset(palette, 0, sizeof palette);
    memcpy(palette, p + 16, 48);
  }

  size_t lineBytes = planeBytes * size_t(planes);
  uint64_t total = uint64_t(lineBytes) * uint64_t(h);
  uint64_t data = end - kHeader;
  // A cheap test before allocating: two RLE bytes give at most 63, so data * 63 / 2 must reach
  // total. A 640 x 480 picture of 8 bits (307200 bytes) needs at least 9753. Passing does not
  // prove the data complete; the loop still checks every byte it takes.
  if (encoding == 1 ? data * kMaxRunBytes < total * 2 : data < total) return Fail(KitErrorRead);

  uint8_t* out = KitAllocRgb(w, h);
  uint8_t* line = out ? (uint8_t*)malloc(lineBytes) : nullptr;
  if (!line) {
    KitFree(out);
    return Fail(KitErrorNoMemory);
  }
  size_t pos = kHeader;
  int runLeft = 0;
  uint8_t runValue = 0;
  for (int64_t y = 0; y < h; ++y) {
    // Runs may cross line ends; a run past the last line is cut.
    for (size_t i = 0; i < lineBytes;) {
      if (runLeft) {
        line[i++] = runValue;
        --runLeft;
        continue;
      }
      if (pos >= end) {
        free(line);
        KitFree(out);
        return Fail(KitErrorRead);
      }
      uint8_t c = p[pos++];
      if (encoding == 1 && (c & 0xC0) == 0xC0) {
        if (pos >= end) {
          free(line);
          KitFree(out);
          return Fail(KitErrorRead);
        }
        // 0xC5 0x07 stands for five bytes of 7. A count of 0 uses up its value byte and yields
        // nothing.
        runLeft = c & 0x3F;
        runValue = p[pos++];
      } else {
        line[i++] = c;
      }
    }
    uint8_t* d = out + size_t(y) * size_t(w) * 3;
    for (int64_t x = 0; x < w; ++x, d += 3) {
      if (rgb) {
        // The planes of a row follow one another as red, green and blue; a fourth is decoded but
        // not used.
        for (int c = 0; c < 3; ++c) d[c] = line[c * planeBytes + x];
        continue;
      }
      int index = 0;
      for (int k = 0; k < planes; ++k) {
        uint64_t bit = uint64_t(x) * bits;
        // The leftmost pixel sits in the highest bits. With 2 bits and x = 5, bit is 10: byte 1,
        // shifted right by 8 - 2 - 2 = 4.
        int v = (line[k * planeBytes + bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
        // Plane 0 gives the lowest bit: planes holding 1, 0, 1, 0 make index 5.
        index |= v << (k * bits);
      }
      memcpy(d, palette[index], 3);
    }
  }
  free(line);
  *width = int(w);
  *height = int(h);
  return out;
}
