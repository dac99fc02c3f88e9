// Truevision TGA files.
#include "kit/kit_alloc.h"
#include "kit/kit_bytes.h"
#include "kit/kit_error.h"
#include "kit/kit_limits.h"
#include "kit/kit_readers.h"
#include <stdlib.h>
#include <string.h>

namespace {

const size_t kHeader = 18;
// kRle is a flag added to the base type: image type 10 is 8 + 2, run-length coded true colour.
enum { kMapped = 1, kTrueColour = 2, kGrey = 3, kRle = 8 };

uint8_t* Fail(KitError code)
{
  KitSetError(code);
  return nullptr;
}

// One stored pixel of `bits` bits (15/16: 5-5-5 with the top bit ignored; 24/32: BGR(A)).
void ColourOf(const uint8_t* s, int bits, uint8_t* d)
{
  if (bits <= 16) {
    uint32_t v = KitLe16(s);
    d[0] = KitScaleBits((v >> 10) & 31, 31);
    d[1] = KitScaleBits((v >> 5) & 31, 31);
    d[2] = KitScaleBits(v & 31, 31);
  } else {
    d[0] = s[2], d[1] = s[1], d[2] = s[0];
  }
}

// The header facts that Convert and the pixel placement in KitReadTga share. map stays null unless
// the pixels are map indexes.
struct Tga {
  int type, bits, width, height;
  bool topDown, rightToLeft;
  int mapFirst, mapLength;
  uint8_t* map;  // mapLength RGB entries
};

void Convert(const Tga& t, const uint8_t* s, uint8_t* d)
{
  if (t.type == kMapped) {
    // The stored map begins at index mapFirst: with mapFirst 16, a pixel value of 18 picks entry
    // 2.
    int index = (t.bits == 8 ? s[0] : KitLe16(s)) - t.mapFirst;
    if (index >= 0 && index < t.mapLength) memcpy(d, t.map + 3 * index, 3);
    else d[0] = d[1] = d[2] = 0;
  } else if (t.type == kGrey) {
    d[0] = d[1] = d[2] = s[0];  // 16-bit grey is grey plus alpha
  } else {
    ColourOf(s, t.bits, d);
  }
}

}  // namespace

uint8_t* KitReadTga(KitSource* source, int* width, int* height)
{
  *width = *height = 0;
  const uint8_t* p = source->data + source->pos;
  size_t n = source->size - source->pos;
  if (n < kHeader) return Fail(KitErrorRead);
  Tga t;
  int mapType = p[1], imageType = p[2];
  t.type = imageType & ~kRle;
  bool rle = (imageType & kRle) != 0;
  t.mapFirst = KitLe16(p + 3);
  t.mapLength = KitLe16(p + 5);
  int mapBits = p[7];
  int64_t w = KitLe16(p + 12), h = KitLe16(p + 14);
  t.bits = p[16];
  t.rightToLeft = (p[17] & 0x10) != 0;
  t.topDown = (p[17] & 0x20) != 0;
  // 11 is the highest coded type (8 + 3). Type 8 passes that test but leaves base type 0, which is
  // refused.
  if (imageType > 11 || t.type < kMapped || t.type > kGrey || mapType > 1) return Fail(KitErrorFormat);
  bool bitsOk = t.type == kMapped ? (t.bits == 8 || t.bits == 16) && mapType == 1
                : t.type == kGrey ? t.bits == 8 || t.bits == 16
                                  : t.bits == 15 || t.bits == 16 || t.bits == 24 || t.bits == 32;
  if (!bitsOk) return Fail(KitErrorFormat);
  if (!KitSizeValid(w, h)) return Fail(KitErrorTooLarge);
  // p[0] is the length of an identification field between the header and the colour map.
  size_t pos = kHeader + p[0];
  size_t mapBytes = 0, entryBytes = (mapBits + 7) / 8;
  if (mapType == 1) {
    if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) return Fail(KitErrorFormat);
    mapBytes = size_t(t.mapLength) * entryBytes;
  }
  // Must come before avail is computed: the unsigned subtraction there would wrap if the map ran
  // past the end.
  if (pos + mapBytes > n) return Fail(KitErrorRead);
  size_t pixelBytes = (t.bits + 7) / 8;
  // The RLE bound below rounds the packet count up. With 24-bit pixels a packet takes 4 bytes, so
  // 100 bytes allow at most (25 + 1) * 128 = 3328 pixels.
  uint64_t total = uint64_t(w) * uint64_t(h), avail = n - pos - mapBytes;
  // Raw data must hold every pixel; an RLE packet of 1 + pixelBytes bytes covers at most 128.
  if (rle ? (avail / (1 + pixelBytes) + 1) * 128 < total : avail < total * pixelBytes) return Fail(KitErrorRead);

  t.width = int(w);
  t.height = int(h);
  t.map = nullptr;
  // A true-colour or grey file may carry a map too; it is not decoded, but its bytes are still
  // skipped below.
  if (mapType == 1 && t.type == kMapped) {
    // The extra byte keeps the request above zero for an empty map, as malloc(0) may return null
    // and look like a failure.
    t.map = (uint8_t*)malloc(size_t(t.mapLength) * 3 + 1);
    if (!t.map) return Fail(KitErrorNoMemory);
    for (int i = 0; i < t.mapLength; ++i) ColourOf(p + pos + i * entryBytes, mapBits, t.map + 3 * i);
  }
  pos += mapBytes;
  uint8_t* out = KitAllocRgb(w, h);
  if (!out) {
    free(t.map);
    return nullptr;
  }
  uint64_t i = 0;
  // Places the next pixel in file order and advances i, which both decoding loops rely on. In a 4
  // x 3 picture stored bottom-up, i = 1 is row 0, column 1 of the file and goes to row 2, offset
  // (2 * 4 + 1) * 3 = 27.
  auto put = [&](const uint8_t* s) {
    uint64_t row = i / uint64_t(w), col = i % uint64_t(w);
    if (!t.topDown) row = uint64_t(h) - 1 - row;
    if (t.rightToLeft) col = uint64_t(w) - 1 - col;
    Convert(t, s, out + (row * uint64_t(w) + col) * 3);
    ++i;
  };
  bool ok = true;
  if (!rle) {
    for (; i < total;) put(p + pos + i * pixelBytes);
  } else {
    // Packets may cross row ends; one past the last pixel is cut.
    while (i < total && ok) {
      if (pos >= n) { ok = false; break; }
      // The low seven bits hold the count less one: 0x00 means 1 pixel, 0xFF a run of 128.
      int header = p[pos++], count = (header & 0x7F) + 1;
      if (header & 0x80) {
        if (pos + pixelBytes > n) { ok = false; break; }
        // One stored pixel is repeated, so pos moves on by a single pixel after the loop.
        for (int k = 0; k < count && i < total; ++k) put(p + pos);
        pos += pixelBytes;
      } else {
        // A raw packet must be present in full, even if the picture ends partway through it.
        if (pos + size_t(count) * pixelBytes > n) { ok = false; break; }
        for (int k = 0; k < count && i < total; ++k) put(p + pos + k * pixelBytes);
        pos += size_t(count) * pixelBytes;
      }
    }
  }
  free(t.map);
  // A picture cut short is dropped whole, with *width and *height still 0.
  if (!ok) {
    KitFree(out);
    return Fail(KitErrorRead);
  }
  *width = t.width;
  *height = t.height;
  return out;
}
