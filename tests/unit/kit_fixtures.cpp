/*
 * Makes seeded or computed pixels, wraps them in picture file bytes and runs such bytes through a
 * reader. The generators and the encoders' inputs use rows from top to bottom; each encoder
 * reorders rows, channels and bits into what its format stores. BMP, PCX and TGA are assembled by
 * hand with the little-endian helpers, while PNG and JPEG are left to their libraries. The
 * hand-written encoders do not check their specs, so the sample vectors must match width, height
 * and depth. Calls share no state: the random state belongs to the caller and is passed by
 * reference.
 */
#include "kit_fixtures.h"
#include <stdio.h>
#include <png.h>
#include <jpeglib.h>
#include <stdlib.h>
#include <string.h>
#include "kit/kit_alloc.h"
#include "kit/kit_source.h"

namespace {

// Advances the caller's state modulo 2^32 and returns its upper 24 bits. The low bits of such a
// generator repeat quickly (the lowest one just alternates), and callers keep only a byte or a
// remainder.
uint32_t Next(uint32_t& s)
{
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}
void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
// Put16 drops everything above 16 bits, so 0x12345678 goes out as 78 56 34 12.
void Put32(Bytes& b, uint32_t v) { Put16(b, v), Put16(b, v >> 16); }
// Overwrites four bytes that must already be there; used for header fields whose value is known
// only later.
void Set32(Bytes& b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

Picture MakePicture(int w, int h, uint32_t seed)
{
  Picture p{w, h, Bytes(size_t(w) * h * 3)};
  for (auto& v : p.rgb) v = uint8_t(Next(seed));
  return p;
}

Picture MakeGradient(int w, int h)
{
  Picture p{w, h, Bytes(size_t(w) * h * 3)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* d = &p.rgb[(size_t(y) * w + x) * 3];
      // Dividing by w - 1 makes the last column exactly 255: width 5 gives 0, 63, 127, 191, 255. A
      // width of 1 divides by 1 instead of 0.
      d[0] = uint8_t(x * 255 / (w > 1 ? w - 1 : 1));
      d[1] = uint8_t(y * 255 / (h > 1 ? h - 1 : 1));
      // Fits a byte while x and y differ by less than 512; beyond that the cast wraps and the
      // gradient gets a jump.
      d[2] = uint8_t(128 + (x - y) / 4);
    }
  return p;
}

std::vector<uint8_t> MakeIndexes(int w, int h, int colours, uint32_t seed, bool runs)
{
  std::vector<uint8_t> v(size_t(w) * h);
  // With runs, pixels 0 to 6 repeat the first, 7 to 13 are noise, 14 to 20 repeat pixel 13, and so
  // on, without regard to row ends. colours must be at least 1, and at most 256 to fit a byte.
  for (size_t i = 0; i < v.size(); ++i) {
    // With runs, stretches of one colour alternate with noise so that both RLE modes occur.
    if (runs && i > 0 && (i / 7) % 2 == 0) v[i] = v[i - 1];
    else v[i] = uint8_t(Next(seed) % colours);
  }
  return v;
}

std::vector<Rgb> MakePalette(int colours, uint32_t seed)
{
  std::vector<Rgb> p(colours);
  // Braces evaluate their elements from left to right, so the three draws go to r, g and b in a
  // fixed order. Arguments of a function call would not promise that.
  for (auto& c : p) c = Rgb{uint8_t(Next(seed)), uint8_t(Next(seed)), uint8_t(Next(seed))};
  return p;
}

// Each index must be below the palette size, and there may be no more than w * h of them.
Picture FromIndexes(int w, int h, const std::vector<uint8_t>& indexes, const std::vector<Rgb>& palette)
{
  Picture p{w, h, Bytes(size_t(w) * h * 3)};
  for (size_t i = 0; i < indexes.size(); ++i) {
    Rgb c = palette[indexes[i]];
    p.rgb[3 * i] = c.r, p.rgb[3 * i + 1] = c.g, p.rgb[3 * i + 2] = c.b;
  }
  return p;
}

// ---- BMP -------------------------------------------------------------------------------------

namespace {

// Appends one row without its end marker, which the caller adds. Counts are in pixels for both
// depths, even where two pixels share a byte.
void RleRow(Bytes& out, const uint8_t* row, int w, bool four)
{
  int i = 0;
  while (i < w) {
    int run = 1;
    while (i + run < w && run < 255 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(uint8_t(run));
      // A 4-bit run alternates between the high and low half of its byte, so one colour goes into
      // both: index 5 becomes 0x55.
      out.push_back(four ? uint8_t(row[i] << 4 | row[i]) : row[i]);
      i += run;
      continue;
    }
    // For 1 2 4 3 3 the literal stops at three pixels, because the next two are equal. It is
    // stored as 00 03 01 02 04 00, and the pair follows as the run 02 03.
    int lit = 1;  // up to the next pair of equal pixels
    while (i + lit < w && lit < 255 && !(i + lit + 1 < w && row[i + lit] == row[i + lit + 1])) ++lit;
    // After a zero byte the values 0, 1 and 2 mean end of line, end of bitmap and move, so a
    // literal needs at least three pixels. Shorter ones are written as runs of one.
    if (lit < 3) {
      for (int k = 0; k < lit; ++k) out.push_back(1), out.push_back(four ? uint8_t(row[i + k] << 4) : row[i + k]);
    } else {
      out.push_back(0);
      out.push_back(uint8_t(lit));
      size_t start = out.size();
      if (four) {
        for (int k = 0; k < lit; k += 2) out.push_back(uint8_t(row[i + k] << 4 | (k + 1 < lit ? row[i + k + 1] : 0)));
      } else {
        for (int k = 0; k < lit; ++k) out.push_back(row[i + k]);
      }
      // Literal data is padded to an even length, measured from its own start and not from the
      // start of the stream.
      if ((out.size() - start) & 1) out.push_back(0);
    }
    i += lit;
  }
}

}  // namespace

Bytes EncodeBmp(const BmpSpec& s)
{
  Bytes pixels;
  bool rle = s.compression == BmpRle8 || s.compression == BmpRle4;
  if (rle) {
    for (int y = s.h - 1; y >= 0; --y) {
      RleRow(pixels, &s.indexes[size_t(y) * s.w], s.w, s.compression == BmpRle4);
      pixels.push_back(0), pixels.push_back(y ? 0 : 1);  // end of line, end of bitmap at the last
    }
  } else {
    // Rows are rounded up to 4 bytes: 3 pixels of 24 bits need 9 bytes and take (72 + 31) / 32 * 4
    // = 12. The row starts as zeros, which the padding and the |= below both need.
    size_t stride = (size_t(s.w) * s.bits + 31) / 32 * 4;
    for (int r = 0; r < s.h; ++r) {
      int y = s.topDown ? r : s.h - 1 - r;
      Bytes row(stride, 0);
      for (int x = 0; x < s.w; ++x) {
        size_t i = size_t(y) * s.w + x;
        if (s.bits <= 8) {
          int perByte = 8 / s.bits;
          // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
          // 0. An index too large for the depth would spill into its left neighbour.
          row[x / perByte] |= uint8_t(s.indexes[i] << (8 - s.bits * (x % perByte + 1)));
        } else if (s.bits == 16) {
          row[2 * x] = uint8_t(s.values[i]), row[2 * x + 1] = uint8_t(s.values[i] >> 8);
        } else if (s.bits == 24) {
          for (int c = 0; c < 3; ++c) row[3 * x + c] = uint8_t(s.values[i] >> (8 * c));
        } else {
          for (int c = 0; c < 4; ++c) row[4 * x + c] = uint8_t(s.values[i] >> (8 * c));
        }
      }
      pixels.insert(pixels.end(), row.begin(), row.end());
    }
  }
  Bytes f = {'B', 'M'};
  Put32(f, 0), Put32(f, 0), Put32(f, 0);  // size and offset patched below
  if (s.os2) {
    // The short header has 16-bit sizes and no field for compression or row order.
    Put32(f, 12), Put16(f, uint32_t(s.w)), Put16(f, uint32_t(s.h)), Put16(f, 1), Put16(f, uint32_t(s.bits));
  } else {
    Put32(f, uint32_t(s.headerSize)), Put32(f, uint32_t(s.w)), Put32(f, uint32_t(s.topDown ? -s.h : s.h));
    Put16(f, 1), Put16(f, uint32_t(s.bits)), Put32(f, uint32_t(s.compression)), Put32(f, uint32_t(pixels.size()));
    Put32(f, 2835), Put32(f, 2835), Put32(f, uint32_t(s.palette.size())), Put32(f, 0);
    // The masks land at offset 54 either way: inside a longer header, or between a 40-byte header
    // and the palette.
    if (s.headerSize > 40) {
      for (uint32_t m : s.masks) Put32(f, m);
      Put32(f, 0);  // alpha mask
      while (f.size() < 14 + size_t(s.headerSize)) f.push_back(0);
    } else if (s.compression == BmpBitfields) {
      for (uint32_t m : s.masks) Put32(f, m);
    }
  }
  for (const Rgb& c : s.palette) {
    f.push_back(c.b), f.push_back(c.g), f.push_back(c.r);
    if (!s.os2) f.push_back(0);
  }
  // The order matters: the size now is the pixel offset, and after the pixels are appended it is
  // the file size.
  Set32(f, 10, uint32_t(f.size()));
  f.insert(f.end(), pixels.begin(), pixels.end());
  Set32(f, 2, uint32_t(f.size()));
  return f;
}

// ---- PCX -------------------------------------------------------------------------------------

Bytes EncodePcx(const PcxSpec& s)
{
  int planeBytes = (s.w * s.bits + 7) / 8;
  planeBytes += planeBytes & 1;  // even, as the format asks
  Bytes f(128, 0);
  f[0] = 0x0A, f[1] = 5, f[2] = s.rle ? 1 : 0, f[3] = uint8_t(s.bits);
  // The header holds the last coordinates, not the sizes: a width of 300 is stored as 299, bytes
  // 2B 01.
  f[8] = uint8_t(s.w - 1), f[9] = uint8_t((s.w - 1) >> 8), f[10] = uint8_t(s.h - 1), f[11] = uint8_t((s.h - 1) >> 8);
  f[65] = uint8_t(s.planes), f[66] = uint8_t(planeBytes), f[67] = uint8_t(planeBytes >> 8), f[68] = 1;
  // 8-bit single-plane pictures take their colours from the end of the file, so the header palette
  // stays zero. Other variants use at most 16 entries here.
  if (!(s.bits == 8 && s.planes == 1))
    for (size_t i = 0; i < s.palette.size() && i < 16; ++i)
      f[16 + 3 * i] = s.palette[i].r, f[17 + 3 * i] = s.palette[i].g, f[18 + 3 * i] = s.palette[i].b;
  for (int y = 0; y < s.h; ++y) {
    // One line holds its planes one after another, so colour is stored as all reds, then greens,
    // then blues. A fourth plane gets a constant that does not come from the picture.
    Bytes line(size_t(planeBytes) * s.planes, 0);
    for (int x = 0; x < s.w; ++x) {
      if (s.bits == 8 && s.planes >= 3) {
        for (int c = 0; c < s.planes; ++c)
          line[size_t(c) * planeBytes + x] = c < 3 ? s.picture.rgb[(size_t(y) * s.w + x) * 3 + c] : uint8_t(0x5A);
        continue;
      }
      int index = s.indexes[size_t(y) * s.w + x];
      for (int k = 0; k < s.planes; ++k) {
        // Each plane takes its own bits of the index, lowest first: index 5 in four 1-bit planes
        // gives 1, 0, 1, 0.
        int v = (index >> (k * s.bits)) & ((1 << s.bits) - 1);
        int bit = x * s.bits;
        line[size_t(k) * planeBytes + bit / 8] |= uint8_t(v << (8 - s.bits - bit % 8));
      }
    }
    if (!s.rle) {
      f.insert(f.end(), line.begin(), line.end());
      continue;
    }
    // Runs may cross from plane to plane but end with the line. The count has six bits, hence 63.
    for (size_t i = 0; i < line.size();) {
      size_t run = 1;
      while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
      // Bytes from 0xC0 up are read as counts, so a single 0xC5 must be written as C1 C5, while a
      // single 0x41 stands alone.
      if (run > 1 || line[i] >= 0xC0) f.push_back(uint8_t(0xC0 | run));
      f.push_back(line[i]);
      i += run;
    }
  }
  if (s.bits == 8 && s.planes == 1 && s.vgaPalette) {
    f.push_back(0x0C);
    // All 256 entries are written, with black for missing ones, because a reader finds this
    // palette by its fixed distance from the end.
    for (int i = 0; i < 256; ++i) {
      Rgb c = i < int(s.palette.size()) ? s.palette[i] : Rgb{0, 0, 0};
      f.push_back(c.r), f.push_back(c.g), f.push_back(c.b);
    }
  }
  return f;
}

// ---- TGA -------------------------------------------------------------------------------------

Bytes EncodeTga(const TgaSpec& s)
{
  // Drops the RLE bit: types 9, 10 and 11 become 1, 2 and 3.
  int base = s.type & 7;
  Bytes f = {uint8_t(s.idLength), uint8_t(base == 1 ? 1 : 0), uint8_t(s.type)};
  // The first map index is only recorded, not added to the pixels. With mapFirst 10, an index of
  // 12 names palette entry 2.
  Put16(f, uint32_t(s.mapFirst)), Put16(f, uint32_t(s.palette.size())), f.push_back(uint8_t(base == 1 ? s.mapBits : 0));
  Put16(f, 0), Put16(f, 0), Put16(f, uint32_t(s.w)), Put16(f, uint32_t(s.h)), f.push_back(uint8_t(s.bits));
  f.push_back(uint8_t((s.topDown ? 0x20 : 0) | (s.rightToLeft ? 0x10 : 0) | (s.bits == 32 ? 8 : 0)));
  for (int i = 0; i < s.idLength; ++i) f.push_back(uint8_t('a' + i % 26));
  for (const Rgb& c : s.palette) {
    // Packs 5 bits per channel: (255, 128, 0) becomes 0x7E00. The low three bits of each channel
    // are lost.
    if (s.mapBits == 16 || s.mapBits == 15) Put16(f, uint32_t((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)));
    else f.push_back(c.b), f.push_back(c.g), f.push_back(c.r);
    if (s.mapBits == 32) f.push_back(0xFF);
  }
  // The stored pixels in file order.
  int bytes = (s.bits + 7) / 8;
  // Each pixel is kept as its own group of bytes, so the packing below compares whole pixels, not
  // single bytes.
  std::vector<Bytes> stream;
  for (int r = 0; r < s.h; ++r) {
    int y = s.topDown ? r : s.h - 1 - r;
    for (int c = 0; c < s.w; ++c) {
      int x = s.rightToLeft ? s.w - 1 - c : c;
      size_t i = size_t(y) * s.w + x;
      Bytes px;
      if (base == 1) {
        px.push_back(uint8_t(s.indexes[i]));
        if (bytes == 2) px.push_back(uint8_t(s.indexes[i] >> 8));
      } else if (base == 3) {
        px.push_back(s.picture.rgb[i * 3]);
        if (bytes == 2) px.push_back(0x80);
      } else if (s.bits <= 16) {
        px.push_back(uint8_t(s.values[i])), px.push_back(uint8_t(s.values[i] >> 8));
      } else {
        px.push_back(s.picture.rgb[i * 3 + 2]), px.push_back(s.picture.rgb[i * 3 + 1]), px.push_back(s.picture.rgb[i * 3]);
        if (bytes == 4) px.push_back(0x40);
      }
      stream.push_back(px);
    }
  }
  if (!(s.type & 8)) {
    for (auto& px : stream) f.insert(f.end(), px.begin(), px.end());
    return f;
  }
  for (size_t i = 0; i < stream.size();) {  // packets run across rows
    size_t run = 1;
    while (i + run < stream.size() && run < 128 && stream[i + run] == stream[i]) ++run;
    if (run > 1) {
      // The top bit marks a run and the other seven hold the length minus one: five equal pixels
      // give 0x84. This is why packets stop at 128.
      f.push_back(uint8_t(0x80 | (run - 1)));
      f.insert(f.end(), stream[i].begin(), stream[i].end());
      i += run;
      continue;
    }
    size_t lit = 1;
    while (i + lit < stream.size() && lit < 128 && !(i + lit + 1 < stream.size() && stream[i + lit] == stream[i + lit + 1])) ++lit;
    f.push_back(uint8_t(lit - 1));
    for (size_t k = 0; k < lit; ++k) f.insert(f.end(), stream[i + k].begin(), stream[i + k].end());
    i += lit;
  }
  return f;
}

// ---- PNG -------------------------------------------------------------------------------------

namespace {
void PngWrite(png_structp png, png_bytep data, png_size_t n)
{
  Bytes* out = (Bytes*)png_get_io_ptr(png);
  out->insert(out->end(), data, data + n);
}
// There is nothing to flush, but a null here would make libpng use its stdio flush on a pointer
// that is no FILE.
void PngFlush(png_structp) {}
}  // namespace

Bytes EncodePng(const PngSpec& s)
{
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here with a nonzero value; the caller then gets an empty
  // buffer.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Bytes();
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, png_uint_32(s.w), png_uint_32(s.h), s.depth, s.colourType,
               s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const Rgb& c : s.palette) palette.push_back(png_color{c.r, c.g, c.b});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  png_color_16 grey = {};
  if (!s.trnsAlpha.empty()) png_set_tRNS(png, info, s.trnsAlpha.data(), int(s.trnsAlpha.size()), nullptr);
  // Zero is a valid transparent grey, so only a negative value means none. Transparency has to be
  // set before png_write_info, which writes the chunks that precede the pixels.
  if (s.trnsGrey >= 0) {
    grey.gray = png_uint_16(s.trnsGrey);
    png_set_tRNS(png, info, nullptr, 0, &grey);
  }
  png_write_info(png, info);
  int channels = s.colourType == 0 || s.colourType == 3 ? 1 : s.colourType == 4 ? 2 : s.colourType == 2 ? 3 : 4;
  // Rows are packed to bits and rounded up to bytes: 5 samples of 2 bits take 2 bytes. Below,
  // 16-bit samples go high byte first, as PNG stores them.
  size_t rowBytes = (size_t(s.w) * channels * s.depth + 7) / 8;
  std::vector<Bytes> rows(s.h, Bytes(rowBytes, 0));
  for (int y = 0; y < s.h; ++y)
    for (int i = 0; i < s.w * channels; ++i) {
      uint16_t v = s.samples[size_t(y) * s.w * channels + i];
      if (s.depth == 16) rows[y][2 * i] = uint8_t(v >> 8), rows[y][2 * i + 1] = uint8_t(v);
      else if (s.depth == 8) rows[y][i] = uint8_t(v);
      else rows[y][i * s.depth / 8] |= uint8_t(v << (8 - s.depth - (i * s.depth) % 8));
    }
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  // Takes complete rows even for interlaced files; libpng splits them into the passes itself.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// ---- JPEG ------------------------------------------------------------------------------------

Bytes EncodeJpeg(const Picture& p, JpegColour colour, bool progressive, int quality)
{
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The standard handler prints a message and exits the process, so a libjpeg error returns no
  // value to the test.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from null, libjpeg allocates the buffer and enlarges it as needed. Pointer and size
  // are final only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(p.w);
  info.image_height = JDIMENSION(p.h);
  int components = colour == JpegGrey ? 1 : colour == JpegRgb ? 3 : 4;
  info.input_components = components;
  info.in_color_space = colour == JpegGrey ? JCS_GRAYSCALE : colour == JpegRgb ? JCS_RGB : JCS_CMYK;
  // The defaults derive the file's colour space from in_color_space, so that comes first. YCCK is
  // asked for afterwards, and the progressive scans last, as they depend on the colour space.
  jpeg_set_defaults(&info);
  if (colour == JpegYcck) jpeg_set_colorspace(&info, JCS_YCCK);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  Bytes row(size_t(p.w) * components);
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const uint8_t* s = &p.rgb[(size_t(y) * p.w + x) * 3];
      for (int c = 0; c < components; ++c) row[size_t(x) * components + c] = c < 3 ? s[colour == JpegGrey ? 0 : c] : 255;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  // Destroying the compressor does not release the output buffer; it came from malloc and is freed
  // here after the copy.
  free(buffer);
  return out;
}

Picture DecodeWith(KitReader reader, const Bytes& file, bool* ok)
{
  Picture p;
  KitSource* source = KitOpenMemory(file.data(), file.size());
  // Without a source the reader is not called and the result counts as a failure. The pixels are
  // copied after the source is closed, then returned to the kit's own allocator.
  uint8_t* pixels = source ? reader(source, &p.w, &p.h) : nullptr;
  KitCloseSource(source);
  *ok = pixels != nullptr;
  if (pixels) p.rgb.assign(pixels, pixels + size_t(p.w) * p.h * 3);
  KitFree(pixels);
  return p;
}
