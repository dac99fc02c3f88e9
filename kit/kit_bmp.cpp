// Windows and OS/2 bitmap files.
#include "kit/kit_alloc.h"
#include "kit/kit_bytes.h"
#include "kit/kit_error.h"
#include "kit/kit_limits.h"
#include "kit/kit_readers.h"
#include <string.h>

namespace {

const size_t kFileHeader = 14;
enum { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

// One colour channel of a 16- or 32-bit pixel: mask selects its bits, shift moves them down to bit
// 0, and max is the largest value they can then have.
struct Channel {
  uint32_t mask;
  int shift;
  uint32_t max;
};

// Shifts the mask down until its lowest bit is set: 0x03E0 gives shift 5 and max 31. A zero mask
// returns early because the loop would never end; its max of 0 makes the channel decode as 0.
Channel MakeChannel(uint32_t mask)
{
  Channel c = {mask, 0, 0};
  if (!mask) return c;
  while (!(mask & 1)) {
    mask >>= 1;
    ++c.shift;
  }
  c.max = mask;
  return c;
}

// With mask 0x03E0 the pixel 0x0200 gives 16 after the shift, and 16 of 31 scales to 132.
uint8_t Extract(uint32_t value, const Channel& c) { return KitScaleBits((value & c.mask) >> c.shift, c.max); }

// What ParseHeader hands to the decoders. pixels points into the source's data and is not owned,
// so that data must outlive the struct.
struct Bmp {
  int width, height;
  bool topDown;
  int bits;
  uint32_t compression;
  uint8_t palette[256][3];  // RGB; entries the file does not give stay black
  Channel channel[3];       // red, green, blue for 16 and 32 bits
  const uint8_t* pixels;
  size_t pixelBytes;
};

uint8_t* Fail(KitError code)
{
  KitSetError(code);
  return nullptr;
}

// Reads the headers, masks and palette; false with the kit's error set when they do not hold.
bool ParseHeader(const uint8_t* p, size_t n, Bmp& bmp)
{
  // These 26 bytes hold the file header and the smallest info header, so the two fields read next
  // are in range.
  if (n < kFileHeader + 12 || p[0] != 'B' || p[1] != 'M') return KitSetError(KitErrorCorrupt), false;
  uint32_t offBits = KitLe32(p + 10);
  uint32_t headerSize = KitLe32(p + 14);
  // The upper limit is tested before the sum, which keeps the sum small. After this check a field
  // may be read from h if it ends within headerSize.
  if (headerSize < 12 || headerSize > 124 || kFileHeader + headerSize > n)
    return KitSetError(KitErrorCorrupt), false;
  const uint8_t* h = p + kFileHeader;
  int64_t width, height;
  uint32_t colours = 0;
  size_t entrySize = 4;
  bmp.compression = kRgb;
  uint32_t masks[3] = {0, 0, 0};
  bool haveMasks = false;
  if (headerSize == 12) {  // OS/2 1.x
    width = KitLe16(h + 4);
    height = int16_t(KitLe16(h + 6));
    bmp.bits = KitLe16(h + 10);
    entrySize = 3;
  } else {
    // The fields up to the bit count end at byte 16. Later ones are read only if the header is
    // long enough; otherwise the compression stays kRgb and the colour count 0.
    if (headerSize < 16) return KitSetError(KitErrorCorrupt), false;
    width = int32_t(KitLe32(h + 4));
    height = int32_t(KitLe32(h + 8));
    bmp.bits = KitLe16(h + 14);
    if (headerSize >= 20) bmp.compression = KitLe32(h + 16);
    if (headerSize >= 36) colours = KitLe32(h + 32);
    bool windowsHeader = headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize >= 108;
    // OS/2 2.x uses compression 3 and 4 for Huffman and RLE24, which are not decoded.
    if (!windowsHeader && bmp.compression >= kBitfields) return KitSetError(KitErrorFormat), false;
    // Longer headers carry the masks at offset 40. For 16 and 32 bits they are replaced by the
    // defaults below unless the compression asks for bitfields.
    if (headerSize >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = KitLe32(h + 40 + 4 * i);
      haveMasks = true;
    }
  }
  size_t paletteAt = kFileHeader + headerSize;
  bool bitfields = bmp.compression == kBitfields || bmp.compression == kAlphaBitfields;
  if (bitfields && !haveMasks) {  // the masks follow a 40-byte header
    // Only three masks are read; the fourth one of kAlphaBitfields is stepped over so that
    // paletteAt lies behind it.
    size_t maskBytes = bmp.compression == kAlphaBitfields ? 16 : 12;
    if (paletteAt + maskBytes > n) return KitSetError(KitErrorCorrupt), false;
    for (int i = 0; i < 3; ++i) masks[i] = KitLe32(p + paletteAt + 4 * i);
    paletteAt += maskBytes;
  }

  bmp.topDown = height < 0;
  // height has 64 bits, so even the lowest 32-bit value can be negated without overflow.
  if (bmp.topDown) height = -height;
  if (!KitSizeValid(width, height)) return KitSetError(KitErrorTooLarge), false;
  bmp.width = int(width);
  bmp.height = int(height);

  bool ok;
  switch (bmp.compression) {
    case kRgb: ok = bmp.bits == 1 || bmp.bits == 4 || bmp.bits == 8 || bmp.bits == 16 || bmp.bits == 24 || bmp.bits == 32; break;
    case kRle8: ok = bmp.bits == 8 && !bmp.topDown; break;
    case kRle4: ok = bmp.bits == 4 && !bmp.topDown; break;
    case kBitfields:
    case kAlphaBitfields: ok = bmp.bits == 16 || bmp.bits == 32; break;
    default: ok = false;
  }
  if (!ok) return KitSetError(KitErrorFormat), false;

  if (!bitfields) {
    // Without bitfields, 16-bit pixels have five bits per channel and 32-bit pixels one byte each,
    // blue lowest.
    if (bmp.bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (bmp.bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }
  for (int i = 0; i < 3; ++i) bmp.channel[i] = MakeChannel(masks[i]);

  memset(bmp.palette, 0, sizeof bmp.palette);
  if (bmp.bits <= 8) {
    uint32_t most = 1u << bmp.bits;
    // Zero means a full palette, and larger counts are cut: a 4-bit file that states 300 colours
    // reads 16. This also keeps the loop within the 256 table entries.
    if (colours == 0 || colours > most) colours = most;
    if (paletteAt + size_t(colours) * entrySize > n) return KitSetError(KitErrorCorrupt), false;
    for (uint32_t i = 0; i < colours; ++i) {
      const uint8_t* e = p + paletteAt + i * entrySize;
      bmp.palette[i][0] = e[2];
      bmp.palette[i][1] = e[1];
      bmp.palette[i][2] = e[0];
    }
    // A zero pixel offset is taken to mean that the pixels follow the palette directly.
    if (offBits == 0) offBits = uint32_t(paletteAt + colours * entrySize);
  } else if (offBits == 0) {
    offBits = uint32_t(paletteAt);
  }
  // Leaves at least one byte of pixel data; the decoders compare what they need with pixelBytes
  // themselves.
  if (offBits >= n) return KitSetError(KitErrorRead), false;
  bmp.pixels = p + offBits;
  bmp.pixelBytes = n - offBits;
  return true;
}

// Relies on DecodePlain having checked that all of the row's pixel bytes are present.
void DecodeRow(const Bmp& bmp, const uint8_t* s, uint8_t* d)
{
  int w = bmp.width;
  switch (bmp.bits) {
    case 1:
    case 4:
    case 8: {
      int perByte = 8 / bmp.bits, mask = (1 << bmp.bits) - 1;
      for (int x = 0; x < w; ++x, d += 3) {
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 gives shift 4 and x = 1
        // gives shift 0.
        int shift = 8 - bmp.bits * (x % perByte + 1);
        memcpy(d, bmp.palette[(s[x / perByte] >> shift) & mask], 3);
      }
      break;
    }
    case 16:
      for (int x = 0; x < w; ++x, d += 3, s += 2) {
        uint32_t v = KitLe16(s);
        for (int c = 0; c < 3; ++c) d[c] = Extract(v, bmp.channel[c]);
      }
      break;
    case 24:
      for (int x = 0; x < w; ++x, d += 3, s += 3) d[0] = s[2], d[1] = s[1], d[2] = s[0];
      break;
    case 32:
      for (int x = 0; x < w; ++x, d += 3, s += 4) {
        uint32_t v = KitLe32(s);
        for (int c = 0; c < 3; ++c) d[c] = Extract(v, bmp.channel[c]);
      }
      break;
  }
}

bool DecodePlain(const Bmp& bmp, uint8_t* out)
{
  uint64_t rowBits = uint64_t(bmp.width) * bmp.bits;
  // Rows fill whole 32-bit words: width 10 at 4 bits is 40 bits, so the stride is 8 although 5
  // bytes hold pixels.
  uint64_t stride = (rowBits + 31) / 32 * 4;
  // The last row may lack its padding; every byte of pixels must be there.
  if (stride * uint64_t(bmp.height - 1) + (rowBits + 7) / 8 > bmp.pixelBytes)
    return KitSetError(KitErrorRead), false;
  for (int y = 0; y < bmp.height; ++y) {
    // y counts the rows as stored, row is the place in the output, which is always top-down.
    int row = bmp.topDown ? y : bmp.height - 1 - y;
    DecodeRow(bmp, bmp.pixels + stride * uint64_t(y), out + size_t(row) * bmp.width * 3);
  }
  return true;
}

// RLE4 and RLE8; the stream starts at the bottom row. A run past the right edge is cut; the stream
// must reach its end-of-bitmap code or the last row.
bool DecodeRle(const Bmp& bmp, uint8_t* out)
{
  const uint8_t* s = bmp.pixels;
  size_t n = bmp.pixelBytes, pos = 0;
  bool four = bmp.compression == kRle4;
  int64_t x = 0, y = 0;
  // Pixels outside the picture are dropped, but x still advances, so an overlong run does not
  // continue on the next row.
  auto put = [&](int index) {
    if (x < bmp.width && y < bmp.height)
      memcpy(out + (size_t(bmp.height - 1 - y) * bmp.width + size_t(x)) * 3, bmp.palette[index], 3);
    ++x;
  };
  while (pos + 2 <= n) {
    uint8_t count = s[pos], value = s[pos + 1];
    pos += 2;
    if (count) {
      // An RLE4 run alternates two colours, high half first: count 5 with value 0x12 gives 1, 2,
      // 1, 2, 1.
      for (int i = 0; i < count; ++i) put(four ? (i & 1 ? value & 15 : value >> 4) : value);
    } else if (value == 0) {  // end of line
      x = 0;
      if (++y >= bmp.height) return true;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // move right and up
      if (pos + 2 > n) break;
      // Skipped pixels keep the zero fill of the buffer, so they come out black and not as palette
      // entry 0.
      x += s[pos];
      y += s[pos + 1];
      pos += 2;
      if (y >= bmp.height) return true;
    } else {  // `value` literal pixels, padded to a 16-bit boundary
      // RLE4 literals pack two pixels per byte: value 5 takes 3 bytes, and the padding moves pos
      // on by 4.
      size_t bytes = four ? (value + 1u) / 2 : value;
      if (pos + bytes > n) break;
      for (int i = 0; i < value; ++i) put(four ? (i & 1 ? s[pos + i / 2] & 15 : s[pos + i / 2] >> 4) : s[pos + i]);
      pos += (bytes + 1) & ~size_t(1);
    }
  }
  KitSetError(KitErrorRead);
  return false;
}

}  // namespace

uint8_t* KitReadBmp(KitSource* source, int* width, int* height)
{
  *width = *height = 0;
  Bmp bmp;
  // The bitmap starts at the source's current position, and the pixel offset in its header counts
  // from there.
  if (!ParseHeader(source->data + source->pos, source->size - source->pos, bmp)) return nullptr;
  uint8_t* out = KitAllocRgb(bmp.width, bmp.height);
  if (!out) return nullptr;
  bool ok = bmp.compression == kRle4 || bmp.compression == kRle8 ? DecodeRle(bmp, out) : DecodePlain(bmp, out);
  if (!ok) {
    KitFree(out);
    return Fail(KitLastError());
  }
  *width = bmp.width;
  *height = bmp.height;
  return out;
}
