// Picture files made by the tests themselves: small encoders for BMP, PCX and TGA written from
// the formats' descriptions, and libpng/libjpeg for PNG and JPEG. Each returns the file bytes; the
// expected pixels are what the test put in.
#pragma once
#include <stdint.h>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A picture as the kit returns it: w x h RGB, rows top to bottom.
struct Picture {
  int w = 0, h = 0;
  Bytes rgb;
  Rgb At(int x, int y) const { return Rgb{rgb[(y * w + x) * 3], rgb[(y * w + x) * 3 + 1], rgb[(y * w + x) * 3 + 2]}; }
};

// Deterministic noise-like pictures and index maps.
Picture MakePicture(int w, int h, uint32_t seed);
// A smooth gradient (JPEG fixtures, where noise would not survive compression).
Picture MakeGradient(int w, int h);
std::vector<uint8_t> MakeIndexes(int w, int h, int colours, uint32_t seed, bool runs);
std::vector<Rgb> MakePalette(int colours, uint32_t seed);
Picture FromIndexes(int w, int h, const std::vector<uint8_t>& indexes, const std::vector<Rgb>& palette);

enum BmpCompression { BmpRgb = 0, BmpRle8 = 1, BmpRle4 = 2, BmpBitfields = 3 };
struct BmpSpec {
  int w = 0, h = 0, bits = 24;
  BmpCompression compression = BmpRgb;
  bool topDown = false;
  bool os2 = false;                  // 12-byte OS/2 header, 3-byte palette entries
  int headerSize = 40;               // 40, 108 or 124 for Windows headers (masks inside for 108/124)
  std::vector<Rgb> palette;          // for up to 8 bits
  std::vector<uint8_t> indexes;      // for up to 8 bits
  std::vector<uint32_t> values;      // for 16, 24 and 32 bits: the stored pixel values (24: 0xRRGGBB)
  uint32_t masks[3] = {0, 0, 0};     // BITFIELDS
};
Bytes EncodeBmp(const BmpSpec& spec);

struct PcxSpec {
  int w = 0, h = 0, bits = 8, planes = 1;
  bool rle = true;
  bool vgaPalette = true;           // 8-bit, 1 plane: append the 256-colour palette
  std::vector<Rgb> palette;          // header palette (16) or VGA palette (256)
  std::vector<uint8_t> indexes;      // indexed variants
  Picture picture;                   // 24/32-bit variants
};
Bytes EncodePcx(const PcxSpec& spec);

struct TgaSpec {
  int w = 0, h = 0, type = 2, bits = 24;  // type 1, 2, 3 (+8 for RLE)
  bool topDown = false, rightToLeft = false;
  int idLength = 0;
  int mapFirst = 0, mapBits = 24;
  std::vector<Rgb> palette;          // colour map for type 1
  std::vector<uint16_t> indexes;     // type 1
  std::vector<uint32_t> values;      // type 2 with 15/16 bits: the stored 16-bit values
  Picture picture;                   // type 2 with 24/32 bits, type 3 (r used as grey)
};
Bytes EncodeTga(const TgaSpec& spec);

// PNG through libpng: samples are given at the file's bit depth, one per channel, row by row.
struct PngSpec {
  int w = 0, h = 0, colourType = 2, depth = 8;
  bool interlace = false;
  std::vector<uint16_t> samples;
  std::vector<Rgb> palette;
  Bytes trnsAlpha;                   // palette tRNS
  int trnsGrey = -1;                 // grey tRNS
};
Bytes EncodePng(const PngSpec& spec);

enum JpegColour { JpegRgb, JpegGrey, JpegCmyk, JpegYcck };
// JPEG through libjpeg from an RGB picture (grey: its red channel; CMYK/YCCK: the inks of the
// Adobe convention, 255 = no ink, with k = 255).
Bytes EncodeJpeg(const Picture& picture, JpegColour colour, bool progressive, int quality);

// The kit's decode of a whole buffer with one reader (null result: w = h = 0, rgb empty).
typedef uint8_t* (*KitReader)(struct KitSource*, int*, int*);
Picture DecodeWith(KitReader reader, const Bytes& file, bool* ok);
