// Every reader against pictures the tests make in each variant, and damaged versions of them.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "kit/kit_error.h"
#include "kit/kit_readers.h"
#include "kit_fixtures.h"

namespace {

// Widens 5 bits to 8 with rounding. 3 gives 24.68 and so 25, where repeating the top bits would
// give 24; the exact comparisons therefore require the readers to round the same way.
uint8_t Scale5(uint32_t v) { return uint8_t(std::lround(v * 255.0 / 31)); }

// The tolerance is the largest difference allowed in any single channel, 0 for the lossless
// formats. The sizes are asserted first because the loop indexes both pictures by the wanted one's
// length.
void ExpectPicture(const Picture& got, const Picture& want, int tolerance = 0) {
  ASSERT_EQ(got.w, want.w);
  ASSERT_EQ(got.h, want.h);
  int worst = 0;
  for (size_t i = 0; i < want.rgb.size(); ++i) worst = std::max(worst, std::abs(int(got.rgb[i]) - int(want.rgb[i])));
  EXPECT_LE(worst, tolerance);
}

// Every cut of the file decodes to the right size or fails; most cuts must fail.
void ExpectTruncationsFail(KitReader reader, const Bytes& file, const Picture& want, size_t mustFailBelow) {
  // Runs from the empty file up to one byte short of the whole. Cuts at or above mustFailBelow may
  // go either way, but a decode that succeeds must still report the right size.
  for (size_t n = 0; n < file.size(); ++n) {
    Bytes cut(file.begin(), file.begin() + n);
    bool ok;
    Picture p = DecodeWith(reader, cut, &ok);
    if (ok) {
      EXPECT_EQ(p.w, want.w) << "cut at " << n;
      EXPECT_EQ(p.h, want.h) << "cut at " << n;
    }
    if (n < mustFailBelow) EXPECT_FALSE(ok) << "cut at " << n;
  }
}

// ---- BMP -------------------------------------------------------------------------------------

struct BmpCase {
  const char* name;
  int bits;
  BmpCompression compression;
  bool topDown, os2;
  int headerSize;
};

// Builds the file description and, in `want`, the picture a correct reader returns, so the
// expected colours come from the same values that are encoded and not from the reader.
BmpSpec MakeBmp(const BmpCase& c, int w, int h, Picture* want) {
  BmpSpec s;
  s.w = w, s.h = h, s.bits = c.bits, s.compression = c.compression, s.topDown = c.topDown, s.os2 = c.os2;
  s.headerSize = c.headerSize;
  // Palette depths store indexes, and the expected colours are looked up in the palette. The last
  // argument of MakeIndexes is true for the RLE variants alone.
  if (c.bits <= 8) {
    s.palette = MakePalette(1 << c.bits, 11);
    s.indexes = MakeIndexes(w, h, 1 << c.bits, 5, c.compression != BmpRgb);
    *want = FromIndexes(w, h, s.indexes, s.palette);
    return s;
  }
  *want = Picture{w, h, Bytes(size_t(w) * h * 3)};
  uint32_t seed = 99;
  for (int i = 0; i < w * h; ++i) {
    seed = seed * 1103515245u + 12345u;
    // A fixed seed gives the same pixels in every run. The shift drops the lowest bits, which
    // repeat quickly in this kind of generator, and leaves 28 bits of value.
    uint32_t v = seed >> 4;
    uint8_t* d = &want->rgb[size_t(i) * 3];
    if (c.bits == 16 && c.compression == BmpBitfields) {  // 5-6-5
      // Green has 6 bits and is scaled by 63, red and blue by 31. A green of 32 is 129.52 and so
      // becomes 130.
      v &= 0xFFFF;
      s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
      d[0] = Scale5(v >> 11), d[1] = uint8_t(std::lround(((v >> 5) & 63) * 255.0 / 63)), d[2] = Scale5(v & 31);
    } else if (c.bits == 16) {  // 5-5-5
      // Bit 15 belongs to no channel and is cleared. No masks are set, so the reader must use
      // 5-5-5 by itself.
      v &= 0x7FFF;
      d[0] = Scale5(v >> 10), d[1] = Scale5((v >> 5) & 31), d[2] = Scale5(v & 31);
    } else if (c.bits == 32 && c.compression == BmpBitfields) {  // 0xRRGGBBAA order, masks in the header
      s.masks[0] = 0xFF000000, s.masks[1] = 0x00FF0000, s.masks[2] = 0x0000FF00;
      // The lowest byte of v is stored in the file but no mask covers it, so it must not reach the
      // picture.
      d[0] = uint8_t(v >> 24), d[1] = uint8_t(v >> 16), d[2] = uint8_t(v >> 8);
    } else {
      d[0] = uint8_t(v >> 16), d[1] = uint8_t(v >> 8), d[2] = uint8_t(v);
      if (c.bits == 32) v |= 0xAB000000;  // an alpha byte that must be ignored
      else v &= 0xFFFFFF;
    }
    s.values.push_back(v);
  }
  return s;
}

// Each row is used by both the pixel test and the truncation test, so a new variant added here is
// covered by both.
const BmpCase kBmpCases[] = {
    {"1-bit", 1, BmpRgb, false, false, 40},
    {"4-bit", 4, BmpRgb, false, false, 40},
    {"8-bit", 8, BmpRgb, false, false, 40},
    {"8-bit top-down", 8, BmpRgb, true, false, 40},
    {"16-bit 5-5-5", 16, BmpRgb, false, false, 40},
    {"16-bit BITFIELDS 5-6-5", 16, BmpBitfields, false, false, 40},
    {"24-bit", 24, BmpRgb, false, false, 40},
    {"24-bit top-down", 24, BmpRgb, true, false, 40},
    {"24-bit V5 header", 24, BmpRgb, false, false, 124},
    {"32-bit", 32, BmpRgb, false, false, 40},
    {"32-bit BITFIELDS in a V4 header", 32, BmpBitfields, false, false, 108},
    {"RLE8", 8, BmpRle8, false, false, 40},
    {"RLE4", 4, BmpRle4, false, false, 40},
    {"OS/2 1-bit", 1, BmpRgb, false, true, 12},
    {"OS/2 8-bit", 8, BmpRgb, false, true, 12},
    {"OS/2 24-bit", 24, BmpRgb, false, true, 12},
};

TEST(KitBmp, EveryVariantPixelExact) {
  for (const BmpCase& c : kBmpCases) {
    // At 4 bits these widths take 1, 3 and 7 bytes, padded to 4, 4 and 8; at 24 bits they take 3,
    // 15 and 39, padded to 4, 16 and 40.
    for (int w : {1, 5, 13}) {  // row padding of every kind
      SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(w));
      Picture want;
      Bytes file = EncodeBmp(MakeBmp(c, w, 7, &want));
      bool ok;
      Picture got = DecodeWith(KitReadBmp, file, &ok);
      ASSERT_TRUE(ok) << KitLastError();
      ExpectPicture(got, want);
    }
  }
}

TEST(KitBmp, TruncatedFilesFail) {
  for (const BmpCase& c : kBmpCases) {
    SCOPED_TRACE(c.name);
    Picture want;
    Bytes file = EncodeBmp(MakeBmp(c, 9, 6, &want));
    // Every cut fails, except a plain file that lacks only its last row's padding.
    size_t stride = (9 * c.bits + 31) / 32 * 4;
    // For 24 bits a row of 9 pixels uses 27 bytes of a 28-byte stride, so one byte may be missing;
    // for 1 bit it uses 2 of 4, so two may. The RLE variants have no such slack and must fail at
    // every cut.
    size_t allowed = c.compression != BmpRle8 && c.compression != BmpRle4 ? stride - (9 * c.bits + 7) / 8 : 0;
    ExpectTruncationsFail(KitReadBmp, file, want, file.size() - allowed);
  }
}

TEST(KitBmp, HostileHeadersFail) {
  Picture want;
  BmpCase c24 = {"24", 24, BmpRgb, false, false, 40};
  Bytes good = EncodeBmp(MakeBmp(c24, 4, 4, &want));
  struct Patch {
    const char* name;
    size_t at;
    uint32_t value;
    KitError error;
  } patches[] = {
      {"width 0", 18, 0, KitErrorTooLarge},
      {"negative width", 18, 0xFFFFFFFF, KitErrorTooLarge},
      {"huge width and height", 18, 0x7FFFFFFF, KitErrorTooLarge},
      {"height INT_MIN", 22, 0x80000000, KitErrorTooLarge},
      {"65535 x 4 claims more rows than the data holds", 18, 65535, KitErrorRead},
      {"header size beyond the file", 14, 5000, KitErrorCorrupt},
      {"2 bits per pixel", 28, 2, KitErrorFormat},
      {"JPEG inside", 30, 4, KitErrorFormat},
      {"pixel offset beyond the file", 10, 100000, KitErrorRead},
  };
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.name);
    Bytes b = good;
    // Writes the value as four little-endian bytes. Offsets 10, 14, 18, 22, 28 and 30 are the
    // pixel offset, header size, width, height, bit depth and compression. A height of 0x80000000
    // is INT_MIN, whose negation does not fit an int, so it cannot be treated as an ordinary
    // top-down height.
    for (int i = 0; i < 4; ++i) b[p.at + i] = uint8_t(p.value >> (8 * i));
    bool ok;
    DecodeWith(KitReadBmp, b, &ok);
    EXPECT_FALSE(ok);
    // The error code is part of the contract: 65535 x 4 is an acceptable size and fails for want
    // of data, while sizes that are zero, negative or huge are refused as such.
    EXPECT_EQ(KitLastError(), p.error);
  }
}

TEST(KitBmp, RleRunsAndDeltasStayInside) {
  // 4 x 2 RLE8: a run of 9 on a 4-wide row is cut, a delta jumps past the top, skipped pixels are black.
  BmpSpec s;
  s.w = 4, s.h = 2, s.bits = 8, s.compression = BmpRle8;
  s.palette = {{0, 0, 0}, {10, 20, 30}, {40, 50, 60}};
  s.indexes.assign(8, 0);
  Bytes file = EncodeBmp(s);
  // The pixels start after the 14-byte file header, the 40-byte info header and three palette
  // entries of 4 bytes, at 66. The encoder's own stream is cut off there and replaced by the one
  // below.
  size_t at = 14 + 40 + 3 * 4;
  file.resize(at);
  // Read in pairs: nine pixels of colour 1, end of line, one pixel of colour 2, a delta of 1 right
  // and 5 up, end of bitmap. Rows run from the bottom, so the delta leads to row 6 of 2.
  Bytes stream = {9, 1, 0, 0, 1, 2, 0, 2, 1, 5, 0, 1};
  file.insert(file.end(), stream.begin(), stream.end());
  bool ok;
  Picture got = DecodeWith(KitReadBmp, file, &ok);
  ASSERT_TRUE(ok);
  // Bottom row: four of colour 1. Top row: one of colour 2, then the delta leaves the picture.
  EXPECT_EQ(got.At(0, 1), (Rgb{10, 20, 30}));
  EXPECT_EQ(got.At(3, 1), (Rgb{10, 20, 30}));
  EXPECT_EQ(got.At(0, 0), (Rgb{40, 50, 60}));
  EXPECT_EQ(got.At(1, 0), (Rgb{0, 0, 0}));
}

TEST(KitBmp, PaletteIndexesBeyondThePaletteAreBlack) {
  BmpSpec s;
  s.w = 4, s.h = 1, s.bits = 8;
  s.palette = {{1, 2, 3}, {4, 5, 6}};  // two colours given
  // Index 2 is the first one past the two given colours and 255 the largest an 8-bit pixel can
  // hold; both are valid bytes in the file, so the picture still decodes.
  s.indexes = {0, 1, 2, 255};
  bool ok;
  Picture got = DecodeWith(KitReadBmp, EncodeBmp(s), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(got.At(1, 0), (Rgb{4, 5, 6}));
  EXPECT_EQ(got.At(2, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(got.At(3, 0), (Rgb{0, 0, 0}));
}

// ---- PCX -------------------------------------------------------------------------------------

struct PcxCase {
  const char* name;
  int bits, planes;
  bool rle;
};
// DamagedFilesFail takes row 6, the 24-bit one, by its position, so new rows belong at the end.
const PcxCase kPcxCases[] = {
    {"1-bit mono", 1, 1, true},   {"1-bit 4 planes (16 colours)", 1, 4, true}, {"2-bit", 2, 1, true},
    {"4-bit", 4, 1, true},        {"8-bit VGA palette", 8, 1, true},           {"8-bit raw", 8, 1, false},
    {"24-bit three planes", 8, 3, true}, {"32-bit four planes", 8, 4, true},
};

// Like MakeBmp, returns the file description and sets `want` to the picture it should decode to.
PcxSpec MakePcx(const PcxCase& c, int w, int h, Picture* want) {
  PcxSpec s;
  s.w = w, s.h = h, s.bits = c.bits, s.planes = c.planes, s.rle = c.rle;
  if (c.bits == 8 && c.planes >= 3) {
    s.picture = MakePicture(w, h, 17);
    // PCX run-length coding reads a byte with its two top bits set as a run count, 0xC5 as a run
    // of 5, so such a pixel has to be written as a run of one. Steps of 5 reach all three channels
    // in turn.
    for (size_t i = 0; i < s.picture.rgb.size(); i += 5) s.picture.rgb[i] = 0xC5;  // bytes that need escaping
    *want = s.picture;
    return s;
  }
  // The bits of all planes together form the index: 1 bit in 4 planes gives 16 colours, 8 bits in
  // one plane 256.
  int colours = 1 << (c.bits * c.planes);
  s.palette = MakePalette(colours, 23);
  s.indexes = MakeIndexes(w, h, colours, 29, true);
  std::vector<Rgb> shown = s.palette;
  // The one-bit picture is expected in black and white, although the spec carries a palette with
  // other colours.
  if (c.bits == 1 && c.planes == 1) shown = {{0, 0, 0}, {255, 255, 255}};
  *want = FromIndexes(w, h, s.indexes, shown);
  return s;
}

TEST(KitPcx, EveryVariantPixelExact) {
  for (const PcxCase& c : kPcxCases) {
    // At 1 bit per pixel these widths need 1, 2 and 3 bytes, so rows that end inside a byte and
    // rows that fill it are both read.
    for (int w : {3, 16, 21}) {
      SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(w));
      Picture want;
      bool ok;
      Picture got = DecodeWith(KitReadPcx, EncodePcx(MakePcx(c, w, 5, &want)), &ok);
      ASSERT_TRUE(ok) << KitLastError();
      ExpectPicture(got, want);
    }
  }
}

TEST(KitPcx, EightBitWithoutPaletteIsGrey) {
  PcxCase c = {"8", 8, 1, true};
  Picture want;
  PcxSpec s = MakePcx(c, 4, 2, &want);
  s.vgaPalette = false;
  bool ok;
  Picture got = DecodeWith(KitReadPcx, EncodePcx(s), &ok);
  ASSERT_TRUE(ok);
  // The picture is 4 wide, so index 5 is the pixel at x = 1, y = 1; without the palette the index
  // itself is the grey level.
  uint8_t i = s.indexes[5];
  EXPECT_EQ(got.At(1, 1), (Rgb{i, i, i}));
}

TEST(KitPcx, DamagedFilesFail) {
  for (const PcxCase& c : kPcxCases) {
    SCOPED_TRACE(c.name);
    Picture want;
    PcxSpec s = MakePcx(c, 10, 4, &want);
    s.vgaPalette = false;  // a cut palette would read as grey and still decode
    Bytes file = EncodePcx(s);
    // Passing the whole length means that every cut must fail, even one that lacks a single byte.
    ExpectTruncationsFail(KitReadPcx, file, want, file.size());
  }
  Picture want;
  Bytes good = EncodePcx(MakePcx(kPcxCases[6], 4, 4, &want));
  struct Patch {
    const char* name;
    size_t at;
    Bytes bytes;
  } patches[] = {{"xmax below xmin", 4, {9, 0}},
                 {"lines shorter than the width", 66, {1, 0}},
                 {"65536 x 65536 from a small file", 8, {0xFF, 0xFF, 0xFF, 0xFF}},
                 {"5 planes", 65, {5}},
                 {"encoding 2", 2, {2}}};
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.name);
    Bytes b = good;
    std::copy(p.bytes.begin(), p.bytes.end(), b.begin() + p.at);
    // The patch at 8 sets both maximums to 65535. With the minimums at 0 the size becomes 65535 -
    // 0 + 1 = 65536 on each side, one more than 16 bits can hold.
    if (p.at == 8) b[4] = b[5] = b[6] = b[7] = 0;
    bool ok;
    DecodeWith(KitReadPcx, b, &ok);
    EXPECT_FALSE(ok);
  }
}

// ---- TGA -------------------------------------------------------------------------------------

struct TgaCase {
  const char* name;
  int type, bits;
  bool topDown, rightToLeft;
  int mapBits;
};
// Row 0 is the base of the patches in DamagedFilesFail, which need a colour-mapped file, so it has
// to stay first.
const TgaCase kTgaCases[] = {
    {"colour-mapped", 1, 8, false, false, 24},
    {"colour-mapped RLE, 16-bit map", 9, 8, true, false, 16},
    {"colour-mapped 32-bit map", 1, 8, false, false, 32},
    {"true-colour 15", 2, 15, false, false, 0},
    {"true-colour 16 top-down", 2, 16, true, false, 0},
    {"true-colour 24", 2, 24, false, false, 0},
    {"true-colour 24 right-to-left", 2, 24, false, true, 0},
    {"true-colour 32 top-right", 2, 32, true, true, 0},
    {"true-colour RLE 24", 10, 24, false, false, 0},
    {"true-colour RLE 32 top-down", 10, 32, true, false, 0},
    {"true-colour RLE 16", 10, 16, false, false, 0},
    {"grey", 3, 8, false, false, 0},
    {"grey with alpha", 3, 16, true, false, 0},
    {"grey RLE", 11, 8, false, false, 0},
};

// Returns the file description and sets `want` to the expected picture, with pixel repeats placed
// on purpose so that the RLE types have runs to pack.
TgaSpec MakeTga(const TgaCase& c, int w, int h, Picture* want) {
  TgaSpec s;
  s.w = w, s.h = h, s.type = c.type, s.bits = c.bits, s.topDown = c.topDown, s.rightToLeft = c.rightToLeft;
  // Every file carries a 5-byte id field, so a reader that does not skip it starts at the wrong
  // byte and fails each case.
  s.mapBits = c.mapBits, s.idLength = 5;
  // The RLE types are the plain ones plus 8, so the mask turns 9, 10 and 11 into 1, 2 and 3.
  int base = c.type & 7;
  if (base == 1) {
    s.palette = MakePalette(40, 31);
    // A 16-bit map entry keeps 5 bits per channel, so the low three are cleared before encoding.
    // The expected colour is then widened with rounding: 0x80 is stored as 16 and must come back
    // as 132.
    if (c.mapBits == 16)
      for (Rgb& p : s.palette) p = Rgb{uint8_t(p.r & 0xF8), uint8_t(p.g & 0xF8), uint8_t(p.b & 0xF8)};
    std::vector<uint8_t> idx = MakeIndexes(w, h, 40, 37, true);
    s.indexes.assign(idx.begin(), idx.end());
    std::vector<Rgb> shown = s.palette;
    if (c.mapBits == 16) for (Rgb& p : shown) p = Rgb{Scale5(p.r >> 3), Scale5(p.g >> 3), Scale5(p.b >> 3)};
    *want = FromIndexes(w, h, idx, shown);
  } else if (base == 3) {
    s.picture = MakePicture(w, h, 41);
    for (int i = 0; i < w * h; i += 3) s.picture.rgb[size_t(i) * 3] = 7;  // some runs
    *want = s.picture;
    // The red channel serves as the grey level, and the reader must return it in all three
    // channels.
    for (int i = 0; i < w * h; ++i) want->rgb[size_t(i) * 3 + 1] = want->rgb[size_t(i) * 3 + 2] = want->rgb[size_t(i) * 3];
  } else if (c.bits <= 16) {
    *want = Picture{w, h, Bytes(size_t(w) * h * 3)};
    uint32_t seed = 3;
    for (int i = 0; i < w * h; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Every fourth pixel, from i = 1 on, repeats the one before it; at i = 1 the list already
      // holds a value, so back() is valid. Bit 15 may be set in the file, but the expected colour
      // leaves it out.
      uint32_t v = (i % 4 == 1 ? s.values.back() : seed >> 9) & 0xFFFF;
      s.values.push_back(v);
      uint8_t* d = &want->rgb[size_t(i) * 3];
      d[0] = Scale5((v >> 10) & 31), d[1] = Scale5((v >> 5) & 31), d[2] = Scale5(v & 31);
    }
  } else {
    s.picture = MakePicture(w, h, 43);
    // Pixels 3, 7, 11 and so on copy their left or previous-row neighbour, which gives the RLE
    // types runs of two among single pixels.
    for (int i = 3; i < w * h; i += 4) memcpy(&s.picture.rgb[size_t(i) * 3], &s.picture.rgb[size_t(i - 1) * 3], 3);
    *want = s.picture;
  }
  return s;
}

TEST(KitTga, EveryVariantPixelExact) {
  for (const TgaCase& c : kTgaCases) {
    for (int w : {1, 7, 300}) {  // 300: runs longer than a packet and across rows
      SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(w));
      Picture want;
      bool ok;
      Picture got = DecodeWith(KitReadTga, EncodeTga(MakeTga(c, w, 3, &want)), &ok);
      ASSERT_TRUE(ok) << KitLastError();
      ExpectPicture(got, want);
    }
  }
}

TEST(KitTga, DamagedFilesFail) {
  for (const TgaCase& c : kTgaCases) {
    SCOPED_TRACE(c.name);
    Picture want;
    Bytes file = EncodeTga(MakeTga(c, 6, 4, &want));
    ExpectTruncationsFail(KitReadTga, file, want, file.size());
  }
  Picture want;
  // The patch offsets are those of the TGA header: type at 2, map length at 5, map entry size at
  // 7, width at 12, height at 14 and pixel bits at 16, with 16-bit values in little-endian order.
  Bytes good = EncodeTga(MakeTga(kTgaCases[0], 4, 4, &want));
  struct Patch {
    const char* name;
    size_t at;
    Bytes bytes;
  } patches[] = {{"no image (type 0)", 2, {0}},   {"type 4", 2, {4}},       {"width 0", 12, {0, 0}},
                 {"map entry size 7", 7, {7}},    {"12-bit indexes", 16, {12}},
                 {"map longer than the file", 5, {0xFF, 0xFF}}, {"65535 x 65535", 12, {0xFF, 0xFF, 0xFF, 0xFF}}};
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.name);
    Bytes b = good;
    std::copy(p.bytes.begin(), p.bytes.end(), b.begin() + p.at);
    bool ok;
    DecodeWith(KitReadTga, b, &ok);
    EXPECT_FALSE(ok);
  }
}

TEST(KitTga, IndexesOutsideTheMapAreBlack) {
  TgaSpec s;
  // The map starts at index 10, so the reader has to subtract 10 before the lookup: 11 is the
  // second entry, 9 lies before the map and 200 behind it.
  s.w = 3, s.h = 1, s.type = 1, s.bits = 8, s.topDown = true, s.mapFirst = 10;
  s.palette = {{1, 2, 3}, {4, 5, 6}};
  s.indexes = {11, 9, 200};
  bool ok;
  Picture got = DecodeWith(KitReadTga, EncodeTga(s), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(got.At(0, 0), (Rgb{4, 5, 6}));
  EXPECT_EQ(got.At(1, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(got.At(2, 0), (Rgb{0, 0, 0}));
}

// ---- PNG -------------------------------------------------------------------------------------

struct PngCase {
  const char* name;
  int colourType, depth;
  bool interlace, trns;
};
// DamagedFilesFail takes rows 5 and 11 by position, plain RGB 8 and the interlaced palette with
// tRNS, so new rows belong at the end.
const PngCase kPngCases[] = {
    {"grey 1", 0, 1, false, false},       {"grey 2", 0, 2, false, false},      {"grey 4", 0, 4, true, false},
    {"grey 8 tRNS", 0, 8, false, true},   {"grey 16", 0, 16, true, false},     {"RGB 8", 2, 8, false, false},
    {"RGB 8 interlaced", 2, 8, true, false}, {"RGB 16", 2, 16, false, false},  {"palette 1", 3, 1, false, false},
    {"palette 2", 3, 2, true, false},     {"palette 4", 3, 4, false, true},    {"palette 8 tRNS", 3, 8, true, true},
    {"grey+alpha 8", 4, 8, false, false}, {"grey+alpha 16", 4, 16, true, false}, {"RGBA 8", 6, 8, false, false},
    {"RGBA 8 interlaced", 6, 8, true, false}, {"RGBA 16", 6, 16, false, false},
};

PngSpec MakePng(const PngCase& c, int w, int h, Picture* want) {
  PngSpec s;
  s.w = w, s.h = h, s.colourType = c.colourType, s.depth = c.depth, s.interlace = c.interlace;
  // Samples per pixel: one for grey or palette, two for grey with alpha, three for RGB, four for
  // RGBA.
  int channels = c.colourType == 0 || c.colourType == 3 ? 1 : c.colourType == 4 ? 2 : c.colourType == 2 ? 3 : 4;
  uint32_t seed = uint32_t(c.colourType * 100 + c.depth);
  int maxValue = (1 << c.depth) - 1;
  *want = Picture{w, h, Bytes(size_t(w) * h * 3)};
  if (c.colourType == 3) {
    s.palette = MakePalette(1 << c.depth, 53);
    // Makes the first half of the palette fully transparent, 8 of 16 entries at depth 4. `want`
    // ignores this, so the reader must return the plain colours without blending or dropping them.
    if (c.trns) s.trnsAlpha.assign(size_t(1) << (c.depth - 1), 0);
  }
  if (c.trns && c.colourType == 0) s.trnsGrey = 3;
  for (int i = 0; i < w * h; ++i) {
    uint16_t px[4];
    for (int k = 0; k < channels; ++k) {
      seed = seed * 1103515245u + 12345u;
      px[k] = uint16_t((seed >> 8) % (maxValue + 1));
      s.samples.push_back(px[k]);
    }
    uint8_t* d = &want->rgb[size_t(i) * 3];
    // 16-bit samples keep their high byte, so 0x12FF becomes 0x12 with no rounding. Below that the
    // scaling is exact, because 255 is divisible by 1, 3, 15 and 255: a 2-bit 2 becomes 170.
    auto eight = [&](uint16_t v) { return c.depth == 16 ? uint8_t(v >> 8) : uint8_t(v * 255 / maxValue); };
    // Alpha samples are written to the file but never enter `want`, neither the second of grey
    // with alpha nor the fourth of RGBA.
    if (c.colourType == 3) d[0] = s.palette[px[0]].r, d[1] = s.palette[px[0]].g, d[2] = s.palette[px[0]].b;
    else if (channels <= 2) d[0] = d[1] = d[2] = eight(px[0]);
    else d[0] = eight(px[0]), d[1] = eight(px[1]), d[2] = eight(px[2]);
  }
  return s;
}

TEST(KitPng, EveryColourTypeAndDepthPixelExact) {
  for (const PngCase& c : kPngCases) {
    for (int w : {1, 3, 17}) {  // a 1-pixel picture has empty interlace passes
      SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(w));
      Picture want;
      Bytes file = EncodePng(MakePng(c, w, 11, &want));
      ASSERT_FALSE(file.empty());
      bool ok;
      Picture got = DecodeWith(KitReadPng, file, &ok);
      ASSERT_TRUE(ok) << KitLastError();
      ExpectPicture(got, want);
    }
  }
}

TEST(KitPng, DamagedFilesFail) {
  for (const PngCase& c : {kPngCases[5], kPngCases[11]}) {
    SCOPED_TRACE(c.name);
    Picture want;
    // IEND carries no data, so its length, type and CRC fields make up the last 12 bytes of the
    // file.
    Bytes file = EncodePng(MakePng(c, 9, 9, &want));
    // Cuts fail up to the end of the image data (the IEND chunk is not needed).
    ExpectTruncationsFail(KitReadPng, file, want, file.size() - 12);
  }
  Picture want;
  // The offsets count from the start of the file: an 8-byte signature, the IHDR length at 8, width
  // at 16, height at 20, bit depth at 24 and CRC at 29. Numbers are big-endian, so 00 01 86 A0 is
  // 100000.
  Bytes good = EncodePng(MakePng(kPngCases[5], 4, 4, &want));
  struct Patch {
    const char* name;
    size_t at;
    Bytes bytes;
  } patches[] = {{"IHDR CRC", 29, {0, 0, 0, 0}},
                 {"width 0", 16, {0, 0, 0, 0}},
                 {"100000 x 100000", 16, {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0}},
                 {"bit depth 3", 24, {3}},
                 {"IHDR claims 2 GB", 8, {0x7F, 0xFF, 0xFF, 0xFF}}};
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.name);
    Bytes b = good;
    std::copy(p.bytes.begin(), p.bytes.end(), b.begin() + p.at);
    bool ok;
    DecodeWith(KitReadPng, b, &ok);
    EXPECT_FALSE(ok);
  }
}

// ---- JPEG ------------------------------------------------------------------------------------

TEST(KitJpeg, EveryVariantWithinTolerance) {
  struct JpegCase {
    const char* name;
    JpegColour colour;
    bool progressive;
  } cases[] = {{"baseline", JpegRgb, false},  {"progressive", JpegRgb, true}, {"greyscale", JpegGrey, false},
               {"progressive greyscale", JpegGrey, true}, {"CMYK", JpegCmyk, false}, {"YCCK", JpegYcck, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Neither side is a multiple of 8, so the last blocks stick out of the picture and the reader
    // must cut them off.
    Picture source = MakeGradient(37, 21);
    Picture want = source;
    if (c.colour == JpegGrey)
      for (size_t i = 0; i < want.rgb.size(); i += 3) want.rgb[i + 1] = want.rgb[i + 2] = want.rgb[i];
    bool ok;
    Picture got = DecodeWith(KitReadJpeg, EncodeJpeg(source, c.colour, c.progressive, 95), &ok);
    ASSERT_TRUE(ok) << KitLastError();
    // JPEG is lossy, so a channel may be off by up to 12; the CMYK and YCCK files are compared
    // with the same RGB source after conversion.
    ExpectPicture(got, want, 12);
  }
}

TEST(KitJpeg, DamagedFilesFail) {
  Picture source = MakeGradient(40, 24);
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    Bytes file = EncodeJpeg(source, JpegRgb, progressive, 90);
    ExpectTruncationsFail(KitReadJpeg, file, source, file.size() - 2);  // only EOI may go
  }
  Bytes good = EncodeJpeg(source, JpegRgb, false, 90);
  Bytes junk = good;
  // The last two bytes, the end marker, stay whole, so the damage lies within the file and not in
  // a missing end.
  for (size_t i = 200; i < junk.size() - 2; i += 7) junk[i] = 0xFF;  // markers where data should be
  bool ok;
  DecodeWith(KitReadJpeg, junk, &ok);  // must not crash or exit; the result does not matter
  Bytes huge = good;
  for (size_t i = 0; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {  // SOF0: height and width 65000
      // After the marker come two length bytes and one precision byte, so height is at 5 and 6 and
      // width at 7 and 8. 0xFDE8 is 65000; at three bytes per pixel the picture would need over 12
      // GB, so the size must be refused from the header.
      huge[i + 5] = 0xFD, huge[i + 6] = 0xE8, huge[i + 7] = 0xFD, huge[i + 8] = 0xE8;
      break;
    }
  DecodeWith(KitReadJpeg, huge, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(KitLastError(), KitErrorTooLarge);
}

TEST(KitJpeg, TooManyScansAreRefused) {
  // A progressive file whose scan list is repeated far past any real encoder's.
  Bytes file = EncodeJpeg(MakeGradient(16, 16), JpegGrey, true, 90);
  size_t firstSos = 0;
  // Starts behind the two bytes of the start marker, so a match is never at 0 and 0 can stand for
  // "not found" in the ASSERT below.
  for (size_t i = 2; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xDA) {
      firstSos = i;
      break;
    }
  ASSERT_GT(firstSos, 0u);
  // Takes everything from the first scan up to the end marker, including tables that stand between
  // scans, so each repeat is a complete series. The headers are kept once, and a new end marker
  // closes the file.
  Bytes scans(file.begin() + firstSos, file.end() - 2);
  Bytes hostile(file.begin(), file.begin() + firstSos);
  for (int k = 0; k < 120; ++k) hostile.insert(hostile.end(), scans.begin(), scans.end());
  hostile.push_back(0xFF), hostile.push_back(0xD9);
  bool ok;
  DecodeWith(KitReadJpeg, hostile, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(KitLastError(), KitErrorTooLarge);  // stopped by the scan limit, not by chance
}

}  // namespace
