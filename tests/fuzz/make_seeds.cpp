// Writes the fuzz seed corpora: small pictures of every variant, made by the test encoders.
// Usage: make_seeds DIR  (creates DIR/bmp, DIR/jpeg, DIR/png, DIR/pcx, DIR/tga, DIR/kind).
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include "kit_fixtures.h"

namespace {

// Nested loops walk the variants of each format, fill a spec, encode it in memory and hand the
// bytes to Save, which stores them under the format's folder and again under "kind". The root
// folder and the running number are shared by all calls, so main sets and creates the root before
// the first Save.
std::string root;
int counter = 0;

void Save(const char* corpus, const Bytes& file)
{
  for (const char* dir : {corpus, "kind"}) {
    std::string folder = root + "/" + dir;
    mkdir(folder.c_str(), 0755);
    std::string path = folder + "/seed" + std::to_string(counter) + ".bin";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) continue;
    fwrite(file.data(), 1, file.size(), f);
    fclose(f);
  }
  // Advances once per call, even when a file could not be opened, so both copies of a seed share a
  // number and no name repeats within "kind".
  ++counter;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) return 2;
  root = argv[1];
  mkdir(root.c_str(), 0755);
  // A width of 13 leaves partial bytes and row padding: a 24-bit BMP row is 39 bytes, padded to
  // 40.
  const int w = 13, h = 5;
  for (int bits : {1, 4, 8}) {
    BmpSpec s;
    s.w = w, s.h = h, s.bits = bits;
    s.palette = MakePalette(1 << bits, 1);
    s.indexes = MakeIndexes(w, h, 1 << bits, 2, true);
    Save("bmp", EncodeBmp(s));
    s.os2 = true;
    Save("bmp", EncodeBmp(s));
    // The spec is reused, so the OS/2 flag must be cleared before the RLE variant.
    s.os2 = false;
    if (bits != 1) {
      s.compression = bits == 8 ? BmpRle8 : BmpRle4;
      Save("bmp", EncodeBmp(s));
    }
  }
  for (int bits : {16, 24, 32}) {
    BmpSpec s;
    s.w = w, s.h = h, s.bits = bits, s.topDown = bits == 24;
    for (int i = 0; i < w * h; ++i) s.values.push_back(uint32_t(i * 2654435761u));
    Save("bmp", EncodeBmp(s));
    if (bits != 24) {
      s.compression = BmpBitfields;
      // 5-6-5 masks for 16 bits, 8-8-8 for 32.
      s.masks[0] = bits == 16 ? 0xF800 : 0xFF0000, s.masks[1] = bits == 16 ? 0x07E0 : 0xFF00, s.masks[2] = bits == 16 ? 0x1F : 0xFF;
      Save("bmp", EncodeBmp(s));
    }
  }
  Picture picture = MakePicture(w, h, 3);
  for (auto bp : {std::make_pair(1, 1), std::make_pair(1, 4), std::make_pair(4, 1), std::make_pair(8, 1), std::make_pair(8, 3)}) {
    PcxSpec s;
    s.w = w, s.h = h, s.bits = bp.first, s.planes = bp.second;
    s.palette = MakePalette(bp.first == 8 ? 256 : 16, 4);
    // Three planes count as one here: 8 x 3 would otherwise ask for 1 << 24 indexes instead of
    // 256, while 1 x 4 rightly gives 16.
    s.indexes = MakeIndexes(w, h, 1 << (bp.first * (bp.second == 3 ? 1 : bp.second)), 5, true);
    s.picture = picture;
    Save("pcx", EncodePcx(s));
  }
  for (int type : {1, 2, 3, 9, 10, 11}) {
    for (int bits : {8, 16, 24, 32}) {
      // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3; the low three bits map them
      // back, so both forms pass the same depth checks.
      int base = type & 7;
      if ((base == 1 || base == 3) && bits > 16) continue;
      if (base == 2 && bits == 8) continue;
      TgaSpec s;
      s.w = w, s.h = h, s.type = type, s.bits = bits, s.topDown = bits == 16;
      s.palette = MakePalette(20, 6);
      std::vector<uint8_t> idx = MakeIndexes(w, h, 20, 7, true);
      s.indexes.assign(idx.begin(), idx.end());
      for (int i = 0; i < w * h; ++i) s.values.push_back(uint32_t(i * 40503u) & 0xFFFF);
      s.picture = picture;
      Save("tga", EncodeTga(s));
    }
  }
  for (int colourType : {0, 2, 3, 4, 6}) {
    for (int depth : {1, 2, 4, 8, 16}) {
      // Keeps to the pairs PNG allows: palette up to 8 bits, grey at any depth, the others at 8 or
      // 16.
      if ((colourType == 3 && depth == 16) || (colourType != 0 && colourType != 3 && depth < 8)) continue;
      for (bool interlace : {false, true}) {
        PngSpec s;
        s.w = w, s.h = h, s.colourType = colourType, s.depth = depth, s.interlace = interlace;
        int channels = colourType == 0 || colourType == 3 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4;
        // The modulo keeps samples within the depth: at depth 4, i = 1 gives 7919 % 16 = 15.
        for (int i = 0; i < w * h * channels; ++i) s.samples.push_back(uint16_t((i * 7919) % (1 << depth)));
        // Two alpha entries fit even the two-colour palette of depth 1; PNG treats palette entries
        // beyond the list as opaque.
        if (colourType == 3) s.palette = MakePalette(1 << depth, 8), s.trnsAlpha = {0, 128};
        Save("png", EncodePng(s));
      }
    }
  }
  Picture gradient = MakeGradient(24, 16);
  for (JpegColour c : {JpegRgb, JpegGrey, JpegCmyk, JpegYcck})
    for (bool progressive : {false, true}) Save("jpeg", EncodeJpeg(gradient, c, progressive, 75));
  // Counts Save calls, not files: each seed goes to two folders.
  printf("%d seeds in %s\n", counter, root.c_str());
  return 0;
}
