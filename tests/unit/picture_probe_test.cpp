// The load's probe decodes each picture without keeping it (a JPEG into one row, a single-scan JPEG
// at 1/8 of its size). It must agree with the full decode on every file: the pictures of every kind
// the kit tests make, every cut of them, JPEGs of every sampling and odd sizes, the hostile JPEGs and
// the fuzz corpora — a picture that does not decode must still fail the load, for the same reason.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <jpeglib.h>
#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/kit_alloc.h"
#include "kit_fixtures.h"
#include "picture/rgb_image.h"
#include "show/scramble.h"
#include "show_fixture.h"

namespace {

struct Named {
  std::string name;
  Bytes file;
};

// Small sample files across the four formats and several encodings, each whole and well formed.
// Keeping the pictures small matters because the test decodes nearly every prefix of each file
// twice, once in full and once through the probe.
std::vector<Named> GoodFiles() {
  std::vector<Named> files;
  Picture gradient = MakeGradient(37, 21);
  struct { const char* name; JpegColour colour; bool progressive; } jpegs[] = {
      {"baseline", JpegRgb, false}, {"progressive", JpegRgb, true}, {"grey", JpegGrey, false},
      {"CMYK", JpegCmyk, false}, {"YCCK progressive", JpegYcck, true}};
  for (const auto& j : jpegs) files.push_back({std::string("JPEG ") + j.name, EncodeJpeg(gradient, j.colour, j.progressive, 90)});
  BmpSpec bmp;
  bmp.w = 9, bmp.h = 5, bmp.bits = 8, bmp.compression = BmpRle8;
  bmp.palette = MakePalette(256, 3);
  bmp.indexes = MakeIndexes(9, 5, 256, 4, true);
  files.push_back({"BMP RLE8", EncodeBmp(bmp)});
  PngSpec png;
  png.w = 6, png.h = 4, png.colourType = 2, png.depth = 8, png.interlace = true;
  png.samples.assign(6 * 4 * 3, 0);
  // The samples are 16 bits wide but must stay within 8 bits at depth 8, so the ramp wraps: sample
  // 36 is 252 and sample 37 is 259 % 256 = 3.
  for (size_t i = 0; i < png.samples.size(); ++i) png.samples[i] = uint16_t(i * 7 % 256);
  files.push_back({"PNG interlaced", EncodePng(png)});
  PcxSpec pcx;
  pcx.w = 7, pcx.h = 3, pcx.bits = 8, pcx.planes = 1;
  pcx.palette = MakePalette(256, 9);
  pcx.indexes = MakeIndexes(7, 3, 256, 2, true);
  files.push_back({"PCX 8-bit", EncodePcx(pcx)});
  TgaSpec tga;
  tga.w = 5, tga.h = 4, tga.type = 10, tga.bits = 24;
  tga.picture = MakePicture(5, 4, 8);
  files.push_back({"TGA RLE", EncodeTga(tga)});
  return files;
}

// The hostile JPEGs of the kit tests: a scan list repeated past the limit, a frame of 65000 x 65000,
// markers where entropy data should be.
std::vector<Named> HostileJpegs() {
  std::vector<Named> files;
  Bytes progressive = EncodeJpeg(MakeGradient(16, 16), JpegGrey, true, 90);
  // Offset of the first start-of-scan marker, FF DA. Zero doubles as "not found yet", which ends
  // the search at the first hit; starting at 2 skips the start-of-image marker.
  size_t sos = 0;
  for (size_t i = 2; i + 1 < progressive.size() && !sos; ++i)
    if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA) sos = i;
  // Splits the file into its headers and its scans. The last two bytes, the end-of-image marker,
  // stay out of the scans so that the repeated copies do not end the picture early; the marker
  // goes back on once, after the last copy.
  Bytes scans(progressive.begin() + sos, progressive.end() - 2), bomb(progressive.begin(), progressive.begin() + sos);
  for (int k = 0; k < 120; ++k) bomb.insert(bomb.end(), scans.begin(), scans.end());
  bomb.push_back(0xFF), bomb.push_back(0xD9);
  files.push_back({"scan bomb", bomb});
  Bytes good = EncodeJpeg(MakeGradient(40, 24), JpegRgb, false, 90), huge = good, junk = good;
  for (size_t i = 0; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // In a baseline frame header the height sits at offset 5 from the marker and the width at
      // offset 7, both big-endian: FD E8 is 65000. The entropy data still belongs to the 40 x 24
      // picture.
      huge[i + 5] = 0xFD, huge[i + 6] = 0xE8, huge[i + 7] = 0xFD, huge[i + 8] = 0xE8;
      break;
    }
  files.push_back({"65000 x 65000", huge});
  // The bound leaves the final two bytes intact, so the file still closes with its end-of-image
  // marker.
  for (size_t i = 200; i < junk.size() - 2; i += 7) junk[i] = 0xFF;
  files.push_back({"markers in the data", junk});
  files.push_back({"no known kind", Bytes(100, 0x33)});
  return files;
}

// A JPEG of w x h whose three components have the sampling factors given as 0xHV each (the encoder
// takes whole ratios only); patch, when not 0, replaces the second component's factors in the frame
// header afterwards, so the file asks for a ratio no decoder can make.
Bytes SampledJpeg(int w, int h, const int factors[3], bool progressive, int patch = 0, int restartMcus = 0) {
  Picture p = MakeGradient(w, h);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(w);
  info.image_height = JDIMENSION(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  for (int c = 0; c < 3; ++c) {
    info.comp_info[c].h_samp_factor = factors[c] >> 4;
    info.comp_info[c].v_samp_factor = factors[c] & 15;
  }
  if (progressive) jpeg_simple_progression(&info);
  info.restart_interval = (unsigned)restartMcus;
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < h; ++y) {
    JSAMPROW r = &p.rgb[size_t(y) * w * 3];
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  free(buffer);
  for (size_t i = 2; patch && i + 15 < out.size(); ++i)
    if (out[i] == 0xFF && (out[i + 1] == 0xC0 || out[i + 1] == 0xC2)) {
      out[i + 10 + 3 + 1] = BYTE(patch);  // second component: id, factors, table
      break;
    }
  return out;
}

std::vector<Named> SampledJpegs() {
  std::vector<Named> files;
  const int samplings[][3] = {{0x11, 0x11, 0x11}, {0x22, 0x11, 0x11}, {0x21, 0x11, 0x11}, {0x12, 0x11, 0x11},
                              {0x41, 0x11, 0x11}, {0x14, 0x11, 0x11}, {0x22, 0x21, 0x12}, {0x31, 0x11, 0x11},
                              {0x32, 0x11, 0x11}, {0x42, 0x11, 0x11}, {0x24, 0x11, 0x11}};
  const int sizes[][2] = {{1, 1}, {7, 5}, {33, 17}, {65, 9}, {16, 16}};
  for (const auto& f : samplings)
    for (const auto& wh : sizes)
      for (bool progressive : {false, true}) {
        char name[96];
        snprintf(name, sizeof name, "sampling %02x %02x %02x at %dx%d%s", f[0], f[1], f[2], wh[0], wh[1],
                 progressive ? ", progressive" : "");
        files.push_back({name, SampledJpeg(wh[0], wh[1], f, progressive)});
      }
  const int fourTwo[3] = {0x42, 0x11, 0x11}, twoTwo[3] = {0x22, 0x11, 0x11};
  files.push_back({"ratio 4/3 across", SampledJpeg(40, 24, fourTwo, false, 0x32)});
  files.push_back({"ratio 2/3 down", SampledJpeg(40, 24, twoTwo, false, 0x23)});
  files.push_back({"factor 0", SampledJpeg(40, 24, twoTwo, false, 0x01)});
  return files;
}

// JPEGs with restart markers after every MCU or two, changed at random places in the ways that
// matter to a decoder that reads markers only: a byte becomes a marker's 0xFF, a stuffing 0x00, a
// restart marker of another number, EOI, a table or scan marker, or anything; bytes are inserted
// or taken out. The same seed every run.
std::vector<Named> MutatedJpegs() {
  std::vector<Named> files;
  const int subsampled[3] = {0x22, 0x11, 0x11}, full[3] = {0x11, 0x11, 0x11};
  const Bytes bases[] = {SampledJpeg(48, 32, subsampled, false, 0, 1), SampledJpeg(40, 24, full, true, 0, 2),
                         SampledJpeg(33, 17, subsampled, false, 0, 0)};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  const BYTE values[] = {0xFF, 0x00, 0xD0, 0xD1, 0xD3, 0xD7, 0xD9, 0xD8, 0xC4, 0xDA, 0xC0, 0xDD, 0x01, 0xFE};
  for (size_t b = 0; b < sizeof bases / sizeof bases[0]; ++b)
    for (int k = 0; k < 600; ++k) {
      Bytes f = bases[b];
      for (int changes = 1 + int(next(3)); changes > 0; --changes) {
        const size_t at = 2 + next(uint32_t(f.size() - 2));
        const BYTE v = next(4) == 0 ? BYTE(next(256)) : values[next(sizeof values)];
        switch (next(4)) {
          case 0: f.insert(f.begin() + long(at), v); break;
          case 1: f.erase(f.begin() + long(at)); break;
          default: f[at] = v;
        }
      }
      files.push_back({"base " + std::to_string(b) + ", change " + std::to_string(k), f});
    }
  return files;
}

// The packed fuzz corpora (tests/fuzz/pack-corpus.sh), and the files of the folders that
// SHOWSAVER_DECODE_CORPUS names (':' between them), such as a corpus that make fuzz grew.
std::vector<Named> CorpusFiles() {
  std::vector<Named> files;
  std::ifstream packed(SS_TEST_DATA "/decode-corpus.bin", std::ios::binary);
  std::stringstream all;
  all << packed.rdbuf();
  const std::string bytes = all.str();
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const uint32_t n = uint32_t(BYTE(bytes[at])) | uint32_t(BYTE(bytes[at + 1])) << 8 |
                       uint32_t(BYTE(bytes[at + 2])) << 16 | uint32_t(BYTE(bytes[at + 3])) << 24;
    at += 4;
    if (n > bytes.size() - at) break;
    files.push_back({"corpus file " + std::to_string(files.size()), Bytes(bytes.begin() + at, bytes.begin() + at + n)});
    at += n;
  }
  const char* more = getenv("SHOWSAVER_DECODE_CORPUS");
  std::stringstream folders(more ? more : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    while (dirent* e = readdir(dir)) {
      std::ifstream in(folder + "/" + e->d_name, std::ios::binary);
      if (e->d_name[0] == '.' || !in) continue;
      std::stringstream content;
      content << in.rdbuf();
      const std::string c = content.str();
      files.push_back({folder + "/" + e->d_name, Bytes(c.begin(), c.end())});
    }
    closedir(dir);
  }
  return files;
}

// Stored bytes read as from a show's file; reads from failAt on fail.
struct StoredBytes {
  Bytes stored;
  size_t failAt = size_t(-1);
  static bool Read(void* context, size_t at, uint8_t* into, size_t count) {
    const StoredBytes* s = static_cast<const StoredBytes*>(context);
    if (at + count > s->failAt || at > s->stored.size() || count > s->stored.size() - at) return false;
    memcpy(into, s->stored.data() + at, count);
    return true;
  }
  KitStoredFile File() { return {Read, this, stored.size()}; }
};

void ExpectProbeAgrees(const Named& f, int* failures) {
  SCOPED_TRACE(f.name);
  MessageLog log;
  SIZE decoded = {0, 0};
  KitSetError(KitErrorNone);
  BYTE* pixels = DecodeToRgb("", &decoded, f.file.data(), DWORD(f.file.size()));
  const KitError decodeError = KitLastError();
  const bool refused = !MessageLog::Messages().empty();
  SIZE probed = {0, 0};
  KitSetError(KitErrorNone);
  const ProbeOutcome outcome = ProbePicture(f.file.data(), DWORD(f.file.size()), &probed);
  if (!pixels && !refused) EXPECT_EQ(KitLastError(), decodeError) << "the same reason, so the same message";
  EXPECT_EQ(MessageLog::Messages().size(), refused ? 1u : 0u) << "the probe shows no message";
  // The same check of the file as a show stores it, where it lies, read through the runtime's
  // window and through windows so small that every marker, segment and run of 0xFF crosses one.
  struct { BYTE addend; size_t window; } reads[] = {{BYTE(ScrambleKey(DWORD(f.file.size()))), kKitStoredWindow},
                                                    {200, kKitStoredWindow}, {0, 1}, {200, 2}, {1, 7}};
  for (const auto& r : reads) {
    SCOPED_TRACE(testing::Message() << "addend " << int(r.addend) << ", window " << r.window);
    StoredBytes stored{f.file};
    for (BYTE& b : stored.stored) b = BYTE(b - r.addend);
    bool handled = false;
    SIZE inPlace = {0, 0};
    KitSetError(KitErrorNone);
    std::vector<BYTE> window(r.window);
    const ProbeOutcome storedOutcome =
        ProbeStoredPicture(stored.File(), r.addend, window.data(), window.size(), &inPlace, &handled);
    const bool jpeg = f.file.size() >= 44 && f.file[0] == 0xFF && f.file[1] == 0xD8 && f.file[2] == 0xFF;
    EXPECT_EQ(handled, jpeg) << "a JPEG is checked in place, nothing else";
    if (!handled) continue;
    EXPECT_EQ(storedOutcome, outcome);
    if (outcome == kProbeDecoded) {
      EXPECT_EQ(inPlace.cx, probed.cx);
      EXPECT_EQ(inPlace.cy, probed.cy);
    } else {
      EXPECT_EQ(KitLastError(), decodeError);
    }
  }
  if (pixels) {
    EXPECT_EQ(outcome, kProbeDecoded);
    EXPECT_EQ(probed.cx, decoded.cx);
    EXPECT_EQ(probed.cy, decoded.cy);
  } else {
    EXPECT_EQ(outcome, refused ? kProbeRefused : kProbeUndecodable);
    ++*failures;
  }
  KitFree(pixels);
}

TEST(PictureProbe, AgreesWithTheFullDecodeOnEveryCutAndHostileFile) {
  int failures = 0;
  for (const Named& good : GoodFiles()) {
    // Files over 400 bytes are cut at every third length to save time. That can step over the full
    // length (500 bytes gives 1, 4, ... 499), so the whole file gets its own check after the loop.
    for (size_t n = 1; n <= good.file.size(); n += (good.file.size() > 400 ? 3 : 1))
      ExpectProbeAgrees({good.name + " cut at " + std::to_string(n), Bytes(good.file.begin(), good.file.begin() + n)},
                        &failures);
    ExpectProbeAgrees(good, &failures);
  }
  int hostileFailures = 0;
  for (const Named& hostile : HostileJpegs()) ExpectProbeAgrees(hostile, &hostileFailures);
  // Agreement alone would also hold if everything decoded; these floors make sure the failing
  // paths were really taken.
  EXPECT_GT(failures, 100) << "most cuts must fail";
  EXPECT_GE(hostileFailures, 3);
}

TEST(PictureProbe, AStoredJpegThatCannotBeReadFailsAsUnreadable) {
  const Bytes jpeg = EncodeJpeg(MakeGradient(40, 30), JpegRgb, false, 90);
  const BYTE addend = 77;
  for (size_t failAt : {size_t(0), size_t(43), size_t(44), jpeg.size() / 2, jpeg.size() - 1}) {
    for (size_t window : {size_t(5), kKitStoredWindow}) {
      SCOPED_TRACE(testing::Message() << "reads fail from " << failAt << ", window " << window);
      StoredBytes stored{jpeg, failAt};
      for (BYTE& b : stored.stored) b = BYTE(b - addend);
      bool handled = true;
      SIZE size = {0, 0};
      KitSetError(KitErrorNone);
      std::vector<BYTE> memory(window);
      const ProbeOutcome outcome = ProbeStoredPicture(stored.File(), addend, memory.data(), window, &size, &handled);
      EXPECT_EQ(outcome, kProbeUndecodable);
      // Without its first bytes the kind is unknown: the caller reads the block the ordinary way.
      EXPECT_EQ(handled, failAt >= 44);
      if (handled) EXPECT_EQ(KitLastError(), KitErrorOpen);
    }
  }
}

TEST(PictureProbe, AgreesWithTheFullDecodeOnJpegsOfEverySamplingAndOddSizes) {
  int failures = 0;
  for (const Named& f : SampledJpegs()) ExpectProbeAgrees(f, &failures);
  EXPECT_EQ(failures, 3) << "only the three patched files fail";
}

TEST(PictureProbe, AgreesWithTheFullDecodeOnJpegsWithDamagedMarkers) {
  int failures = 0;
  const std::vector<Named> files = MutatedJpegs();
  for (const Named& f : files) ExpectProbeAgrees(f, &failures);
  EXPECT_GT(failures, int(files.size()) / 10);
  EXPECT_LT(failures, int(files.size())) << "some changes leave a file that decodes";
}

TEST(PictureProbe, AgreesWithTheFullDecodeOnTheFuzzCorpora) {
  const std::vector<Named> files = CorpusFiles();
  ASSERT_GT(files.size(), 500u) << SS_TEST_DATA "/decode-corpus.bin";
  int failures = 0, jpegs = 0;
  for (const Named& f : files) {
    ExpectProbeAgrees(f, &failures);
    jpegs += f.file.size() > 2 && f.file[0] == 0xFF && f.file[1] == 0xD8;
  }
  EXPECT_GT(jpegs, 100);
  EXPECT_GT(failures, 100) << "a fuzz corpus is mostly damaged files";
}

}  // namespace
