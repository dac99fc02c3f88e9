// The load's probe decodes each picture without keeping it (a JPEG into one row). It must agree
// with the full decode on every file: the pictures of every kind the kit tests make, every cut of
// them, and the hostile JPEGs — a picture that does not decode must still fail the load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit_alloc.h"
#include "kit_fixtures.h"
#include "picture/rgb_image.h"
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

// Takes the full decode as the reference and holds the probe to it. A null result with a message
// means refused, and one without a message means undecodable. Each file that does not decode adds
// one to the caller's counter.
void ExpectProbeAgrees(const Named& f, int* failures) {
  SCOPED_TRACE(f.name);
  MessageLog log;
  SIZE decoded = {0, 0};
  BYTE* pixels = DecodeToRgb("", &decoded, f.file.data(), DWORD(f.file.size()));
  const bool refused = !MessageLog::Messages().empty();
  SIZE probed = {0, 0};
  const ProbeOutcome outcome = ProbePicture(f.file.data(), DWORD(f.file.size()), &probed);
  // The log still holds what the full decode showed, so an unchanged count proves the probe
  // silent.
  EXPECT_EQ(MessageLog::Messages().size(), refused ? 1u : 0u) << "the probe shows no message";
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

}  // namespace
