// validate and build refuse what the saver's own load refuses, naming the item, and mend the two
// things that can be mended: an arithmetic-coded JPEG is stored re-encoded with the same pixels,
// and a snapshot picture without a file gets a stand-in that lets the saver start.
#ifdef SS_WITH_SHOWPACK
#include <stddef.h>
#include <stdio.h>

#include <algorithm>
#include <set>

#include <jpeglib.h>

#include "kit/kit_alloc.h"
#include "kit/kit_readers.h"
#include "kit/kit_source.h"
#include "show/picture_item.h"
#include "show_fixture.h"
#include "showpack_fixture.h"
#include "tools/showpack/prepare/jpeg_recode.h"

namespace showpack_test {
namespace {

// Pixels as Debian's full libjpeg decodes a file (it reads both codings).
std::vector<uint8_t> DecodeWithLibjpeg(const std::string& file) {
  // An independent reference for the pixel comparison. jpeg_std_error ends the process on a fatal
  // error, so the file must be one known to decode.
  jpeg_decompress_struct d;
  jpeg_error_mgr e;
  // Set before jpeg_create_decompress, which may already report an error through it.
  d.err = jpeg_std_error(&e);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, (const unsigned char*)file.data(), (unsigned long)file.size());
  jpeg_read_header(&d, TRUE);
  // This belongs between reading the header, which sets a default, and the start, which fixes the
  // output. The rows are then RGB, like those compared with them.
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  // The output size is set by jpeg_start_decompress, so the buffer cannot be sized earlier.
  std::vector<uint8_t> rgb((size_t)d.output_width * d.output_height * 3);
  // jpeg_read_scanlines advances output_scanline, which both places the next row and ends the
  // loop.
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = &rgb[(size_t)d.output_scanline * d.output_width * 3];
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return rgb;
}

// The array must bring its own square brackets, unlike the version, which is added here.
std::string Items(const std::string& items) { return "{\"version\": 4.5, \"items\": " + items + "}"; }

TEST_F(ShowpackTest, WhatTheSaverRefusesToLoadIsRefusedNamingTheItem) {
  // Carries the BMP signature but does not decode, so it is refused as damaged when the picture is
  // checked.
  WriteBytes(dir + "broken.bmp", Head("BM", 80));
  // what labels a failure, items is the array passed to Items, and each of the fragments must
  // occur in the error text. In the last case the error names the picture at position 0, not the
  // show that makes it needed.
  struct {
    const char* what;
    std::string items;
    std::vector<const char*> fragments;
  } cases[] = {
      {"empty text", R"([{"kind": "text", "name": "Title", "text": ""}, {"kind": "show", "picture": "Title"}])",
       {"item 0 \"Title\" (text, at items[0])", "text bitmap cannot be made."}},
      {"text of empty lines", R"([{"kind": "text", "name": "T", "text": "\r\n\n"}])", {"item 0 \"T\"", "text bitmap"}},
      {"show without its picture", R"([{"kind": "show", "name": "S", "picture": null}])",
       {"item 0 \"S\" (show", "You have to choose the image."}},
      {"play without its media", R"([{"kind": "play", "media": null}])", {"item 0 (play", "You have to choose the media."}},
      {"picture that does not decode", R"([{"kind": "picture", "name": "B", "file": "broken.bmp"}])",
       {"item 0 \"B\"", "broken.bmp The picture is damaged and cannot be shown."}},
      {"picture without data that a show uses",
       R"([{"kind": "picture", "name": "P", "file": null}, {"kind": "show", "picture": "P"}])",
       {"item 0 \"P\"", "You have to choose the image."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string json = Write("refused.json", Items(c.items));
    // Both commands must refuse alike. build is also given an output name, and no file may exist
    // there afterwards.
    for (const char* command : {"validate", "build"}) {
      RunResult r = std::string(command) == "build"
                        ? Showpack({"build", json, "-o", dir + "refused.scr", "--runtime", runtime})
                        : Showpack({"validate", json});
      EXPECT_EQ(r.code, 1) << command << ": " << r.err;
      for (const char* f : c.fragments) EXPECT_NE(r.err.find(f), std::string::npos) << command << ": " << r.err;
    }
    EXPECT_FALSE(Exists(dir + "refused.scr"));
  }
  // The users rule: a disabled picture that nothing enabled uses is not prepared, by the saver or here.
  const std::string unused = Write("unused.json", Items(R"([{"kind": "picture", "file": "broken.bmp", "disabled": true},
                                                          {"kind": "text", "text": "", "disabled": true}])"));
  EXPECT_EQ(Showpack({"validate", unused}).code, 0);
}

TEST_F(ShowpackTest, ArithmeticJpegIsStoredReencodedWithTheSamePixels) {
  const std::string original = ArithmeticJpeg(48, 32);
  WriteBytes(dir + "arith.jpg", original);
  // Guards the test itself: were the fixture not arithmetic-coded, the checks below would prove
  // nothing.
  ASSERT_TRUE(IsArithmeticJpeg((const BYTE*)original.data(), original.size()));
  {
    KitSource* source = KitOpenMemory(original.data(), original.size());
    int w = 0, h = 0;
    EXPECT_EQ(KitReadJpeg(source, &w, &h), nullptr) << "the saver's reader refuses arithmetic coding";
    KitCloseSource(source);
  }
  const std::string json = Write("arith.json", Items(R"([{"kind": "picture", "name": "A", "file": "arith.jpg"},
                                                        {"kind": "show", "picture": "A"}])"));
  RunResult v = Showpack({"validate", json});
  EXPECT_EQ(v.code, 0) << v.err;
  EXPECT_NE(v.out.find("arithmetic-coded"), std::string::npos) << v.out;
  RunResult b = Showpack({"build", json, "-o", dir + "arith.scr", "--runtime", runtime});
  ASSERT_EQ(b.code, 0) << b.err;
  EXPECT_NE(b.out.find("item 0 \"A\""), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("re-encoded"), std::string::npos) << b.out;

  ItemRegistry registry;
  // The runtime comes first in the file, so the payload is cut off after its 520192 bytes and then
  // loaded from memory.
  const std::string payload = ReadBytes(dir + "arith.scr").substr(520192);
  ASSERT_TRUE(LoadBytes(registry, std::vector<BYTE>(payload.begin(), payload.end())));
  auto* picture = static_cast<PictureItem*>(registry.GetItemList().ItemAt(0));
  const std::string stored((const char*)picture->imageData.data(), picture->imageData.size());
  EXPECT_FALSE(IsArithmeticJpeg(picture->imageData.data(), picture->imageData.size()));
  KitSource* source = KitOpenMemory(stored.data(), stored.size());
  int w = 0, h = 0;
  uint8_t* pixels = KitReadJpeg(source, &w, &h);
  KitCloseSource(source);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(w, 48);
  ASSERT_EQ(h, 32);
  // Compares two decoders on two files: the stored picture through the saver's reader, the
  // original through the full libjpeg. Equal bytes, 48 * 32 * 3 = 4608 of them, mean that the
  // change of coding touched no pixel.
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + w * h * 3), DecodeWithLibjpeg(original)) << "lossless";
  // The pixels belong to the caller and stay valid after the source is closed.
  KitFree(pixels);

  // A picture that nothing enabled uses is never decoded by the saver: it is stored as it is, so
  // that a dumped show builds into the same bytes.
  const std::string unused = Write("unused.json", Items(R"([{"kind": "picture", "file": "arith.jpg", "disabled": true}])"));
  RunResult u = Showpack({"build", unused, "-o", dir + "unused.scr", "--runtime", runtime});
  ASSERT_EQ(u.code, 0) << u.err;
  EXPECT_EQ(u.out.find("re-encoded"), std::string::npos) << u.out;
  ItemRegistry again;
  const std::string kept = ReadBytes(dir + "unused.scr").substr(520192);
  ASSERT_TRUE(LoadBytes(again, std::vector<BYTE>(kept.begin(), kept.end())));
  auto* stored2 = static_cast<PictureItem*>(again.GetItemList().ItemAt(0));
  EXPECT_EQ(std::string((const char*)stored2->imageData.data(), stored2->imageData.size()), original);
}

// The pictures are read, made ready and decoded on workers, several ahead of the writer: what is
// reported still comes in list order, every refusal after the first too, and what is stored is
// what one picture after another would give.
TEST_F(ShowpackTest, AShowOfManyPicturesReportsInListOrderAndStoresWhatWasChecked) {
  WriteBytes(dir + "arith.jpg", ArithmeticJpeg(24, 16));
  const int count = 60;  // more pictures than the workers take ahead
  // A std::set is walked in rising order, which is the list order that the search below expects.
  const std::set<int> broken = {3, 17, 18, 41, 59}, arithmetic = {5, 40};
  std::string items = "[";
  for (int i = 0; i < count; ++i) {
    std::string file = "p" + std::to_string(i) + ".bmp";
    // A picture is broken, the shared arith.jpg, or a BMP. The width 8 + i differs from one BMP to
    // the next, so two stored in each other's place would be noticed.
    if (broken.count(i)) WriteBytes(dir + file, Head("BM", 80));
    else if (arithmetic.count(i)) file = "arith.jpg";
    else WriteBytes(dir + file, Bmp(8 + i, 6));
    // Each picture is followed by a show of it, which puts picture i at position 2 * i and makes
    // it used, so that it gets decoded.
    items += std::string(i ? ", " : "") + "{\"kind\": \"picture\", \"name\": \"P" + std::to_string(i) + "\", \"file\": \"" +
             file + "\"}, {\"kind\": \"show\", \"picture\": \"P" + std::to_string(i) + "\"}";
  }
  // items is kept without its closing bracket, so that the same text serves the three descriptions
  // of this test.
  const std::string refused = Write("many.json", Items(items + "]"));
  for (const char* command : {"validate", "build"}) {
    RunResult r = std::string(command) == "build"
                      ? Showpack({"build", refused, "-o", dir + "many.scr", "--runtime", runtime})
                      : Showpack({"validate", refused});
    EXPECT_EQ(r.code, 1) << command;
    size_t at = 0;
    for (int i : broken) {
      // The search goes on from the last hit, so a refusal reported too early is not found.
      // Picture 17, for example, must appear as item 34 "P17".
      const size_t found = r.err.find("item " + std::to_string(2 * i) + " \"P" + std::to_string(i) + "\"", at);
      ASSERT_NE(found, std::string::npos) << command << ": item " << 2 * i << " in order in\n" << r.err;
      at = found + 1;
    }
    // One line for each refused picture: nothing is reported twice and nothing else is added.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), (long)broken.size()) << r.err;
  }
  EXPECT_FALSE(Exists(dir + "many.scr"));

  // Preparation that fails names the first picture in list order that cannot be made ready.
  const std::string unscalable =
      Write("unscalable.json", "{\"pictures\": {\"maxSize\": \"4x4\"}, \"items\": " + items + "]}");
  // The limit of 4 x 4 is below even the smallest picture, 8 x 6, so each one would have to be
  // scaled, and picture 3 is the first that cannot be.
  RunResult u = Showpack({"validate", unscalable});
  EXPECT_EQ(u.code, 1);
  EXPECT_NE(u.err.find("p3.bmp: the picture does not decode, so it cannot be scaled"), std::string::npos) << u.err;

  // Without the broken ones: the notes in list order, and the stored pictures as checked.
  for (int i : broken) WriteBytes(dir + "p" + std::to_string(i) + ".bmp", Bmp(8 + i, 6));
  // The broken files have been replaced under the same names, so the list of items and their
  // positions stay as they were.
  const std::string json = Write("fixed.json", Items(items + "]"));
  RunResult b = Showpack({"build", json, "-o", dir + "many.scr", "--runtime", runtime});
  ASSERT_EQ(b.code, 0) << b.err;
  // Pictures 5 and 40 stand at positions 10 and 80.
  const size_t first = b.out.find("item 10 \"P5\""), second = b.out.find("item 80 \"P40\"");
  EXPECT_NE(first, std::string::npos) << b.out;
  EXPECT_LT(first, second) << b.out;
  ItemRegistry registry;
  const std::string payload = ReadBytes(dir + "many.scr").substr(520192);
  ASSERT_TRUE(LoadBytes(registry, std::vector<BYTE>(payload.begin(), payload.end())));
  ASSERT_EQ(registry.GetItemList().GetSize(), 2 * count);
  // Looks at each picture in its own position: a BMP is compared byte for byte, a JPEG just for
  // its coding, because its bytes are meant to differ from the file's.
  for (int i = 0; i < count; ++i) {
    auto* picture = static_cast<PictureItem*>(registry.GetItemList().ItemAt(2 * i));
    const std::string stored((const char*)picture->imageData.data(), picture->imageData.size());
    if (arithmetic.count(i))
      EXPECT_FALSE(IsArithmeticJpeg(picture->imageData.data(), picture->imageData.size())) << i;
    else
      EXPECT_EQ(stored, Bmp(8 + i, 6)) << i;
  }
}

TEST_F(ShowpackTest, SnapshotPictureWithoutFileGetsAStandIn) {
  const std::string json = Write("snap.json", Items(R"([{"kind": "picture", "name": "Desk", "origin": "desktop"},
                                                       {"kind": "show", "picture": "Desk"}])"));
  RunResult v = Showpack({"validate", json});
  EXPECT_EQ(v.code, 0) << v.err;
  EXPECT_NE(v.out.find("stand-in"), std::string::npos) << v.out;
  RunResult b = Showpack({"build", json, "-o", dir + "snap.scr", "--runtime", runtime});
  ASSERT_EQ(b.code, 0) << b.err;
  ItemRegistry registry;
  MessageLog log;
  const std::string payload = ReadBytes(dir + "snap.scr").substr(520192);
  ASSERT_TRUE(LoadBytes(registry, std::vector<BYTE>(payload.begin(), payload.end()))) << "the saver's load passes";
  auto* picture = static_cast<PictureItem*>(registry.GetItemList().ItemAt(0));
  EXPECT_EQ(picture->origin, kOriginDesktop);
  EXPECT_FALSE(picture->imageData.empty());
  EXPECT_EQ(picture->fitToScreen, 1) << "the saver shows a snapshot at the size of what it replaces";
  // and the dump of it builds the same show again
  ASSERT_EQ(Showpack({"dump", dir + "snap.scr", "-o", dir + "d"}).code, 0);
  ASSERT_EQ(Showpack({"build", dir + "d/show.json", "-o", dir + "again.scr", "--runtime", runtime}).code, 0);
  EXPECT_EQ(ReadBytes(dir + "again.scr"), ReadBytes(dir + "snap.scr"));
  // A size given is kept; a version that stores no size cannot show the stand-in's snapshot well.
  const std::string sized = Write("sized.json", Items(R"([{"kind": "picture", "name": "W", "origin": "wallpaper",
                                                         "displayWidth": 320, "displayHeight": 200},
                                                        {"kind": "show", "picture": "W"}])"));
  EXPECT_EQ(Showpack({"validate", sized}).code, 0);
  // Version 4.0 lies below those that store a display size, so the kind of item that passes at 4.5
  // is refused here.
  const std::string old = Write("old.json", R"({"version": 4.0, "items": [{"kind": "picture", "name": "D",
      "origin": "desktop"}, {"kind": "show", "picture": "D"}]})");
  RunResult r = Showpack({"validate", old});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("item 0 \"D\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("screen's size"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace showpack_test
#endif
