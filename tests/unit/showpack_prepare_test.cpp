// Pictures made ready at pack time: turned upright, scaled down, stripped of metadata.
#ifdef SS_WITH_SHOWPACK
#include <turbojpeg.h>

#include <nlohmann/json.hpp>

#include "picture/rgb_image.h"
#include "tests/unit/showpack_fixture.h"
#include "tools/showpack/prepare/exif_reader.h"
#include "tools/showpack/prepare/picture_prepare.h"

namespace showpack_test {
namespace {

typedef std::vector<uint8_t> Bytes;

// A w x h picture whose four quadrants are red, green, blue and white (from the top left, clockwise:
// red, green, white, blue), so that every turn and mirror can be told apart.
Bytes Quadrants(int w, int h) {
  Bytes rgb((size_t)w * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[((size_t)y * w + x) * 3];
      const bool right = x >= w / 2, bottom = y >= h / 2;
      const uint32_t c = !bottom ? (right ? 0x00ff00 : 0xff0000) : (right ? 0xffffff : 0x0000ff);
      p[0] = (uint8_t)(c >> 16), p[1] = (uint8_t)(c >> 8), p[2] = (uint8_t)c;
    }
  return rgb;
}

Bytes EncodeJpeg(const Bytes& rgb, int w, int h) {
  tjhandle tj = tjInitCompress();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &buffer, &size, TJSAMP_420, 95, 0);
  Bytes out(buffer, buffer + size);
  tjFree(buffer);
  tjDestroy(tj);
  return out;
}

// The APP1 segment of an EXIF block with an orientation (and a GPS-looking tag nobody reads).
Bytes ExifApp1(int orientation) {
  Bytes t = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0,
             0x12, 0x01, 3, 0, 1, 0, 0, 0, (uint8_t)orientation, 0, 0, 0,
             0x25, 0x88, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0,  // GPS IFD pointer, left empty
             0, 0, 0, 0};
  Bytes seg = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  seg.insert(seg.end(), t.begin(), t.end());
  seg[2] = (uint8_t)((seg.size() - 2) >> 8), seg[3] = (uint8_t)(seg.size() - 2);
  return seg;
}

Bytes Segment(uint8_t marker, const std::string& body) {
  Bytes s = {0xFF, marker, (uint8_t)((body.size() + 2) >> 8), (uint8_t)(body.size() + 2)};
  s.insert(s.end(), body.begin(), body.end());
  return s;
}

Bytes WithSegments(Bytes jpeg, const std::vector<Bytes>& segments) {
  size_t at = 2;
  for (const Bytes& s : segments) jpeg.insert(jpeg.begin() + (long)at, s.begin(), s.end()), at += s.size();
  return jpeg;
}

struct Decoded {
  int w = 0, h = 0;
  Bytes rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[((size_t)y * w + x) * 3];
    return (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
  }
};

Decoded Decode(const Bytes& file) {
  RgbImage image;
  Decoded d;
  if (!image.Decode(file.data(), (DWORD)file.size())) return d;
  d.w = image.width, d.h = image.height;
  d.rgb.assign(image.picture, image.picture + (size_t)d.w * d.h * 3);
  return d;
}

// Near a colour: JPEG is lossy.
bool Near(uint32_t a, uint32_t b) {
  for (int s = 0; s < 24; s += 8)
    if (abs((int)((a >> s) & 255) - (int)((b >> s) & 255)) > 40) return false;
  return true;
}

bool HasMarker(const Bytes& jpeg, uint8_t marker) {
  for (size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA;
       at += 2 + ((size_t)jpeg[at + 2] << 8 | jpeg[at + 3]))
    if (jpeg[at + 1] == marker) return true;
  return false;
}

TEST(PicturePrepare, EveryOrientationComesOutUpright) {
  // The upright picture is 64 x 32 with red at the top left; each orientation stores it so that a
  // viewer applying the tag shows it upright.
  const int W = 64, H = 32;
  const Bytes upright = Quadrants(W, H);
  for (bool lossless : {true, false}) {
    for (int o = 1; o <= 8; ++o) {
      // the stored pixels: the inverse of the turn the tag asks for
      static const int kInverse[9] = {0, 1, 2, 3, 4, 5, 8, 7, 6};
      Bytes stored;
      int sw, sh;
      OrientPixels(upright.data(), W, H, kInverse[o], stored, sw, sh);
      if (!lossless) {  // a size that is no multiple of the 16-pixel blocks
        Bytes cut;
        const int cw = sw - 3, ch = sh - 5;
        for (int y = 0; y < ch; ++y) cut.insert(cut.end(), &stored[(size_t)y * sw * 3], &stored[(size_t)y * sw * 3] + cw * 3);
        stored.swap(cut), sw = cw, sh = ch;
      }
      const Bytes file = WithSegments(EncodeJpeg(stored, sw, sh), {ExifApp1(o)});
      PrepareResult r = PreparePictureBytes(file.data(), file.size(), PrepareSettings());
      ASSERT_TRUE(r.error.empty()) << o << r.error;
      EXPECT_EQ(r.turned, o != 1) << o;
      if (o != 1 && lossless) EXPECT_TRUE(r.turnedLosslessly) << o;
      // 2 and 4 and the like mirror within whole blocks only on some edges; the rest re-encode
      const Decoded d = Decode(r.changed ? r.bytes : file);
      const bool swapped = o >= 5;
      EXPECT_EQ(d.w, swapped ? sh : sw) << o;
      EXPECT_EQ(d.h, swapped ? sw : sh) << o;
      EXPECT_TRUE(Near(d.At(2, 2), 0xff0000)) << "orientation " << o << " lossless " << lossless << std::hex << d.At(2, 2);
      EXPECT_TRUE(Near(d.At(d.w - 3, 2), 0x00ff00)) << o;
      EXPECT_TRUE(Near(d.At(2, d.h - 3), 0x0000ff)) << o;
      if (r.changed) EXPECT_EQ(ReadExif(r.bytes.data(), r.bytes.size()).orientation, 1) << o;
    }
  }
}

TEST(PicturePrepare, MetadataGoesUnlessKept) {
  const Bytes plain = EncodeJpeg(Quadrants(32, 32), 32, 32);
  const Bytes icc = Segment(0xE2, std::string("ICC_PROFILE\0\1\1profile", 22));
  const Bytes file = WithSegments(plain, {ExifApp1(1), Segment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x/>"),
                                          Segment(0xFE, "taken at home"), Segment(0xED, "Photoshop 3.0"), icc});
  PrepareResult r = PreparePictureBytes(file.data(), file.size(), PrepareSettings());
  ASSERT_TRUE(r.changed && r.stripped);
  for (uint8_t m : {0xE1, 0xFE, 0xED}) EXPECT_FALSE(HasMarker(r.bytes, m)) << std::hex << (int)m;
  EXPECT_TRUE(HasMarker(r.bytes, 0xE2));  // the colour profile stays
  EXPECT_EQ(r.bytes.size(), plain.size() + icc.size());
  EXPECT_EQ(Decode(r.bytes).rgb, Decode(file).rgb);  // the picture itself is untouched

  PrepareSettings keep;
  keep.keepMetadata = true;
  EXPECT_FALSE(PreparePictureBytes(file.data(), file.size(), keep).changed);
  // a file without metadata stays byte for byte
  EXPECT_FALSE(PreparePictureBytes(plain.data(), plain.size(), PrepareSettings()).changed);

  std::string png = Png(8, 8);
  const std::string text = std::string("\0\0\0\x0EtEXt", 8) + std::string("Author\0Someone", 14) + "CRC!";
  png.insert(33, text);  // after the 8-byte signature and the 25-byte header chunk
  const Bytes pngBytes(png.begin(), png.end());
  PrepareResult p = PreparePictureBytes(pngBytes.data(), pngBytes.size(), PrepareSettings());
  ASSERT_TRUE(p.changed);
  EXPECT_EQ(std::string(p.bytes.begin(), p.bytes.end()), Png(8, 8));
}

TEST(PicturePrepare, LargePicturesAreScaledDownInTheirFormat) {
  PrepareSettings fit;
  fit.maxWidth = 100, fit.maxHeight = 100;
  const Bytes jpeg = EncodeJpeg(Quadrants(400, 200), 400, 200);
  const std::string png = Png(300, 30), bmp = Bmp(50, 300);
  struct Case {
    Bytes file;
    int w, h;
    uint8_t firstByte;  // of the result: 0xFF JPEG, 0x89 PNG
  } cases[] = {
      {jpeg, 100, 50, 0xFF},
      {Bytes(png.begin(), png.end()), 100, 10, 0x89},
      {Bytes(bmp.begin(), bmp.end()), 17, 100, 0x89},  // BMP becomes PNG
  };
  for (const Case& c : cases) {
    PrepareResult r = PreparePictureBytes(c.file.data(), c.file.size(), fit);
    ASSERT_TRUE(r.changed && r.scaled) << c.w;
    const Decoded d = Decode(r.bytes);
    EXPECT_EQ(d.w, c.w);
    EXPECT_EQ(d.h, c.h);
    EXPECT_EQ(r.bytes[0], c.firstByte);
  }
  // the quadrants survive the averaging
  const Decoded d = Decode(PreparePictureBytes(jpeg.data(), jpeg.size(), fit).bytes);
  EXPECT_TRUE(Near(d.At(10, 10), 0xff0000));
  EXPECT_TRUE(Near(d.At(90, 40), 0xffffff));
  // a picture inside the limit is left alone
  fit.maxWidth = fit.maxHeight = 400;
  EXPECT_FALSE(PreparePictureBytes(jpeg.data(), jpeg.size(), fit).changed);
}

TEST(PicturePrepare, AreaAveragingKeepsTheMean) {
  // a one-pixel checkerboard averages to grey at any ratio
  const int w = 97, h = 61;
  Bytes rgb((size_t)w * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) memset(&rgb[((size_t)y * w + x) * 3], (x + y) % 2 ? 255 : 0, 3);
  Bytes out(30 * 20 * 3);
  AreaDownscale(rgb.data(), w, h, out.data(), 30, 20);
  for (uint8_t v : out) EXPECT_NEAR(v, 128, 12);
  int tw, th;
  FitInside(4000, 3000, 3840, 2160, tw, th);
  EXPECT_EQ(tw, 2880);
  EXPECT_EQ(th, 2160);
}

class PrepareBuildTest : public ShowpackTest {};

TEST_F(PrepareBuildTest, BuildTurnsScalesAndStripsByTheDescription) {
  Bytes big = WithSegments(EncodeJpeg(Quadrants(320, 160), 320, 160), {ExifApp1(6)});
  WriteBytes(dir + "big.jpg", std::string(big.begin(), big.end()));
  Write("show.json",
        "{\"pictures\": {\"maxSize\": \"100x100\"}, \"items\": ["
        "{\"kind\": \"picture\", \"name\": \"A\", \"file\": \"big.jpg\"},"
        "{\"kind\": \"picture\", \"name\": \"B\", \"file\": \"big.jpg\", \"maxSize\": null, \"upright\": false,"
        " \"keepMetadata\": true}]}");
  RunResult r = Showpack({"build", dir + "show.json", "-o", dir + "s.scr", "--runtime", runtime});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("1 turned upright"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 scaled down"), std::string::npos) << r.out;
  ASSERT_EQ(Showpack({"dump", dir + "s.scr", "-o", dir + "d"}).code, 0);
  const std::string a = ReadBytes(dir + "d/big.jpg");
  const Decoded da = Decode(Bytes(a.begin(), a.end()));
  EXPECT_EQ(da.w, 50);  // upright 160 x 320, fitted into 100 x 100
  EXPECT_EQ(da.h, 100);
  EXPECT_FALSE(HasMarker(Bytes(a.begin(), a.end()), 0xE1));
  // B is stored as it was on disk
  const auto dumped = nlohmann::json::parse(ReadBytes(dir + "d/show.json"));
  std::string fileB;
  for (const auto& item : dumped["items"])
    if (item.value("name", "") == "B") fileB = item["file"];
  ASSERT_FALSE(fileB.empty());
  EXPECT_EQ(ReadBytes(dir + "d/" + fileB), std::string(big.begin(), big.end()));
}

TEST_F(PrepareBuildTest, ADamagedJpegThatMustBeTurnedIsAnErrorNamingIt) {
  Bytes bad = WithSegments(EncodeJpeg(Quadrants(64, 64), 64, 64), {ExifApp1(3)});
  bad.resize(bad.size() / 3);  // the scan breaks off
  WriteBytes(dir + "bad.jpg", std::string(bad.begin(), bad.end()));
  Write("show.json", "{\"items\": [{\"kind\": \"picture\", \"file\": \"bad.jpg\", \"maxSize\": \"10x10\"}]}");
  WriteBytes(dir + "s.scr", "old");
  RunResult r = Showpack({"build", dir + "show.json", "-o", dir + "s.scr", "--runtime", runtime});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("bad.jpg"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(dir + "s.scr"), "old");
  Write("show.json", "{\"pictures\": {\"maxSize\": \"big\"}, \"items\": []}");
  r = Showpack({"validate", dir + "show.json"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("maxSize"), std::string::npos) << r.err;
}

TEST_F(PrepareBuildTest, DumpKeepsTheRoundTripOfPicturesStoredWithMetadata) {
  Bytes photo = WithSegments(EncodeJpeg(Quadrants(48, 32), 48, 32), {ExifApp1(6), Segment(0xFE, "note")});
  WriteBytes(dir + "photo.jpg", std::string(photo.begin(), photo.end()));
  Write("show.json", "{\"pictures\": {\"upright\": false, \"keepMetadata\": true}, \"items\": ["
                     "{\"kind\": \"picture\", \"name\": \"P\", \"file\": \"photo.jpg\"}]}");
  ASSERT_EQ(Showpack({"build", dir + "show.json", "-o", dir + "a.scr", "--runtime", runtime}).code, 0);
  ASSERT_EQ(Showpack({"dump", dir + "a.scr", "-o", dir + "d"}).code, 0);
  RunResult r = Showpack({"build", dir + "d/show.json", "-o", dir + "b.scr", "--runtime", runtime});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadBytes(dir + "a.scr"), ReadBytes(dir + "b.scr"));
}

// dump reads a JPEG's head only, up to its first scan, to learn whether a build would change it:
// metadata behind large segments is found all the same, and a file without any is left alone.
TEST_F(PrepareBuildTest, DumpFindsMetadataBehindLargeSegments) {
  const Bytes plain = EncodeJpeg(Quadrants(48, 32), 48, 32);
  const std::string profile = std::string("ICC_PROFILE\0", 12) + std::string(60000, 'p');  // kept by the strip
  const Bytes big = Segment(0xE2, profile);
  struct {
    const char* what;
    Bytes file;
    bool changes;
  } cases[] = {
      {"EXIF behind two profiles", WithSegments(plain, {big, big, ExifApp1(6)}), true},
      {"a comment behind three", WithSegments(plain, {big, big, big, Segment(0xFE, "note")}), true},
      {"only profiles", WithSegments(plain, {big, big, big}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(DefaultPreparationChanges(c.file.data(), c.file.size()), c.changes);
    const size_t head = JpegHeadLength(c.file.data(), c.file.size());
    EXPECT_GT(head, 3 * 60000u - 60000u);
    EXPECT_LT(head, c.file.size());
    EXPECT_EQ(DefaultPreparationChanges(c.file.data(), head), c.changes) << "the head decides as the whole file";
    WriteBytes(dir + "photo.jpg", std::string(c.file.begin(), c.file.end()));
    Write("show.json", "{\"pictures\": {\"upright\": false, \"keepMetadata\": true}, \"items\": ["
                       "{\"kind\": \"picture\", \"name\": \"P\", \"file\": \"photo.jpg\"}]}");
    ASSERT_EQ(Showpack({"build", dir + "show.json", "-o", dir + "a.scr", "--runtime", runtime}).code, 0);
    ASSERT_EQ(Showpack({"dump", dir + "a.scr", "-o", dir + "d"}).code, 0);
    EXPECT_EQ(ReadBytes(dir + "d/show.json").find("keepMetadata") != std::string::npos, c.changes);
    ASSERT_EQ(Showpack({"build", dir + "d/show.json", "-o", dir + "b.scr", "--runtime", runtime}).code, 0);
    EXPECT_EQ(ReadBytes(dir + "a.scr"), ReadBytes(dir + "b.scr"));
  }
}

}  // namespace
}  // namespace showpack_test
#endif
