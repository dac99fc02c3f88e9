// Resampling, the picture holder's operations, the text line rule and the file writers.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include "framework/msgbox.h"
#include "kit/kit_alloc.h"
#include "kit/kit_bitmap.h"
#include "kit/kit_error.h"
#include "kit/kit_readers.h"
#include "kit/kit_resize.h"
#include "kit/kit_writers.h"
#include "kit_fixtures.h"
#include "picture/rgb_image.h"

namespace {

// Each test feeds small inputs with results known in advance to the resampler, RgbImage, the
// transparent merge, the line measurer or the writers, and compares the output exactly, except for
// JPEG, which gets a tolerance. Pictures enter RgbImage as file bytes from BmpOf or as a bitmap,
// and bitmaps coming out are turned back into RGB by PixelsOf. The last error and the message box
// hook outlive a call, so the error is read straight after the call that sets it and the hook is
// put back before its test ends.
std::vector<uint8_t> Resized(const std::vector<uint8_t>& src, int w, int h, int nw, int nh, int bpp) {
  // 0xEE (238) is in none of the expected results, so a byte the resampler leaves unwritten shows
  // up in the comparison.
  std::vector<uint8_t> out(size_t(nw) * nh * bpp, 0xEE);
  // The function returns a value, so the fatal ASSERT_TRUE would not compile here.
  EXPECT_TRUE(KitResizeRgb(src.data(), w, h, out.data(), nw, nh, bpp));
  return out;
}

// Output i samples position i * old / new, limited to the last source sample. In the 2 x 2 case
// output row 1 lies at 0.5, halfway between the widened rows 0, 50, 100, 100 and 200, 120, 40, 40,
// which gives 100, 85, 70, 70; rows 2 and 3 (positions 1 and 1.5) both repeat the last source row.
TEST(KitResize, HandComputedCases) {
  // Upscaling 2 -> 4: s = 0, 0.5, 1, 1.5 (limited to 1).
  EXPECT_EQ(Resized({0, 100}, 2, 1, 4, 1, 1), (std::vector<uint8_t>{0, 50, 100, 100}));
  // 3 -> 2: s = 0, 1.5; 20 * 0.5 + 41 * 0.5 = 30.5 truncates to 30.
  EXPECT_EQ(Resized({10, 20, 41}, 3, 1, 2, 1, 1), (std::vector<uint8_t>{10, 30}));
  // 3 -> 7: at s = 3/7 the weights 4/7 and 3/7 of a flat 255 sum to 254.99999999999997 in double,
  // which truncates to 254.
  EXPECT_EQ(Resized({255, 255, 255}, 3, 1, 7, 1, 1), (std::vector<uint8_t>{255, 254, 255, 255, 255, 255, 255}));
  // 4 -> 2 picks the even samples exactly.
  EXPECT_EQ(Resized({1, 2, 3, 4}, 4, 1, 2, 1, 1), (std::vector<uint8_t>{1, 3}));
  // Two dimensions: along each row first, then between the rows.
  EXPECT_EQ(Resized({0, 100, 200, 40}, 2, 2, 4, 4, 1),
            (std::vector<uint8_t>{0, 50, 100, 100, 100, 85, 70, 70, 200, 120, 40, 40, 200, 120, 40, 40}));
  // Three bytes per pixel keep their channels apart.
  EXPECT_EQ(Resized({0, 10, 200, 100, 30, 0}, 2, 1, 4, 1, 3),
            (std::vector<uint8_t>{0, 10, 200, 50, 20, 100, 100, 30, 0, 100, 30, 0}));
}

// Each call spoils one argument of an otherwise valid 1 x 1 resize, so a refusal can only come
// from that argument.
TEST(KitResize, RefusesZeroSizesAndNulls) {
  uint8_t src[3] = {1, 2, 3}, dst[3];
  EXPECT_FALSE(KitResizeRgb(src, 1, 1, dst, 0, 1, 3));
  EXPECT_EQ(KitLastError(), KitErrorArgument);
  EXPECT_FALSE(KitResizeRgb(src, 1, 1, dst, 1, 0, 3));
  EXPECT_FALSE(KitResizeRgb(src, 0, 1, dst, 1, 1, 3));
  EXPECT_FALSE(KitResizeRgb(nullptr, 1, 1, dst, 1, 1, 3));
  EXPECT_FALSE(KitResizeRgb(src, 1, 1, dst, 1, 1, 0));
}

// ---- RgbImage --------------------------------------------------------------------------------

Bytes BmpOf(const Picture& p) {
  BmpSpec s;
  s.w = p.w, s.h = p.h, s.bits = 24;
  // Packs each pixel as 0xRRGGBB, the form BmpSpec takes for 24 bits: 1, 2, 3 becomes 0x010203.
  for (int i = 0; i < p.w * p.h; ++i)
    s.values.push_back(uint32_t(p.rgb[3 * i] << 16 | p.rgb[3 * i + 1] << 8 | p.rgb[3 * i + 2]));
  return EncodeBmp(s);
}

// The caller still owns the bitmap and deletes it. If the conversion fails, rgb stays empty, so a
// comparison with real pixels fails.
Picture PixelsOf(HBITMAP bitmap) {
  Picture p;
  uint8_t* rgb = KitBitmapToRgb(bitmap, &p.w, &p.h, nullptr);
  if (rgb) p.rgb.assign(rgb, rgb + size_t(p.w) * p.h * 3);
  KitFree(rgb);
  return p;
}

// Answers IDOK at once and neither shows nor records anything, so a test that provokes a message
// does not wait for a click.
int CountMessages(const char*, UINT) { return IDOK; }

TEST(RgbImageTest, DecodeAndProbeSize) {
  Picture source = MakePicture(6, 4, 5);
  Bytes file = BmpOf(source);
  RgbImage image;
  ASSERT_TRUE(image.Decode(file.data(), DWORD(file.size())));
  EXPECT_EQ(image.width, 6);
  EXPECT_EQ(image.height, 4);
  EXPECT_EQ(memcmp(image.picture, source.rgb.data(), source.rgb.size()), 0);
  SIZE size = {0, 0};
  // The image still holds the decoded picture here, so this also checks that probing drops an
  // earlier one.
  EXPECT_TRUE(image.ProbeSize(file.data(), DWORD(file.size()), &size));
  EXPECT_EQ(size.cx, 6);
  EXPECT_EQ(size.cy, 4);
  EXPECT_EQ(image.picture, nullptr);  // probing keeps nothing
  EXPECT_EQ(image.width, 0);
  Bytes bad = file;
  // 54 header bytes and 6 bytes of the first 20-byte row remain: the header can be read, the
  // pixels cannot.
  bad.resize(60);
  EXPECT_FALSE(image.Decode(bad.data(), DWORD(bad.size())));
  EXPECT_EQ(image.picture, nullptr);
}

TEST(RgbImageTest, ResizeKeepsThePictureAndTheAskedSize) {
  RgbImage image;
  EXPECT_FALSE(image.Resize(3, 2));  // no picture: fails, the size is still stored
  EXPECT_EQ(image.scaledWidth, 3);
  EXPECT_EQ(image.scaledHeight, 2);
  Bytes file = BmpOf(MakePicture(2, 2, 1));
  ASSERT_TRUE(image.Decode(file.data(), DWORD(file.size())));
  ASSERT_TRUE(image.Resize(4, 4));
  EXPECT_EQ(image.scaledWidth, 4);
  EXPECT_EQ(image.scaledHeight, 4);
  ASSERT_NE(image.scaled, nullptr);
  EXPECT_FALSE(image.Resize(0, 5));
  EXPECT_NE(image.picture, nullptr);  // a failed resize keeps the picture
  // With true, only the scaled copy and its size go; the decoded picture stays for another Resize.
  image.Release(true);
  EXPECT_EQ(image.scaled, nullptr);
  EXPECT_EQ(image.scaledWidth, 0);
  EXPECT_NE(image.picture, nullptr);
}

TEST(RgbImageTest, LoadBitmapSizes) {
  Picture source = MakePicture(5, 3, 8);
  Bytes file = BmpOf(source);
  RgbImage image;
  SIZE decoded = {0, 0};

  HBITMAP plain = image.LoadBitmap(nullptr, file.data(), DWORD(file.size()), &decoded, 0, 0);
  ASSERT_NE(plain, nullptr);
  Picture p = PixelsOf(plain);
  EXPECT_EQ(p.w, 5);
  EXPECT_EQ(p.rgb, source.rgb);  // (0, 0): the unscaled picture
  EXPECT_EQ(decoded.cx, 5);
  // The returned bitmap stands on its own: the image has let go of its picture, and the caller
  // must delete the bitmap.
  EXPECT_EQ(image.picture, nullptr);
  KitDeleteBitmap(plain);

  // Cleared so that 5 x 3 below can only come from the second call.
  decoded = SIZE{0, 0};
  HBITMAP scaled = image.LoadBitmap(nullptr, file.data(), DWORD(file.size()), &decoded, 10, 9);
  ASSERT_NE(scaled, nullptr);
  p = PixelsOf(scaled);
  EXPECT_EQ(p.w, 10);
  EXPECT_EQ(p.h, 9);
  EXPECT_EQ(decoded.cx, 5);  // the decoded size, not the scaled one
  EXPECT_EQ(decoded.cy, 3);
  EXPECT_EQ(image.picture, nullptr);
  EXPECT_EQ(image.scaled, nullptr);
  KitDeleteBitmap(scaled);

  // Only (0, 0) asks for the unscaled size; a single zero is a failed resize, and the picture must
  // be released on that path too.
  for (auto wh : {std::make_pair(0, 9), std::make_pair(10, 0)}) {
    EXPECT_EQ(image.LoadBitmap(nullptr, file.data(), DWORD(file.size()), &decoded, wh.first, wh.second), nullptr);
    EXPECT_EQ(image.picture, nullptr);
  }
  // An unsupported kind raises a message, which would otherwise open a real box.
  MessageBoxHook old = SetMessageBoxHook(CountMessages);
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  gif.resize(64);
  EXPECT_EQ(image.LoadBitmap(nullptr, gif.data(), DWORD(gif.size()), &decoded, 0, 0), nullptr);
  // The check above is an EXPECT, so this line is reached even when it fails and later tests get
  // the previous hook.
  SetMessageBoxHook(old);
}

TEST(RgbImageTest, RescaleAndFromBitmap) {
  Picture source = MakePicture(4, 4, 2);
  HBITMAP bitmap = KitRgbToBitmap(source.rgb.data(), 4, 4, nullptr);
  RgbImage image;
  ASSERT_TRUE(image.FromBitmap(bitmap, nullptr));
  // Deleted before the image is used, so FromBitmap must have made its own copy of the pixels.
  KitDeleteBitmap(bitmap);
  EXPECT_EQ(image.width, 4);
  SIZE decoded = {0, 0};
  HBITMAP half = image.RescaleBitmap(nullptr, &decoded, 2, 2);
  ASSERT_NE(half, nullptr);
  Picture p = PixelsOf(half);
  KitDeleteBitmap(half);
  EXPECT_EQ(p.At(1, 1), source.At(2, 2));  // ratio 2 picks exact samples
  EXPECT_EQ(decoded.cx, 4);
  EXPECT_EQ(image.picture, nullptr);  // rescaling releases the rendered picture
  // The first rescale released the picture, so nothing is left to render; each rescale needs a
  // picture loaded before it.
  EXPECT_EQ(image.RescaleBitmap(nullptr, &decoded, 0, 0), nullptr);
}

// The middle pixel equals the key and leaves 2, 2, 2 in place. The key's three channels differ, so
// a red/blue mix-up would copy that pixel and fail.
TEST(KitTransparent, KeyPixelsLeaveTheTarget) {
  uint8_t target[9] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
  uint8_t picture[9] = {9, 8, 7, 10, 20, 30, 9, 8, 6};
  KitMergeTransparent(target, picture, 3, RGB(10, 20, 30));
  EXPECT_EQ(std::vector<uint8_t>(target, target + 9), (std::vector<uint8_t>{9, 8, 7, 2, 2, 2, 9, 8, 6}));
}

// ---- text lines ------------------------------------------------------------------------------

bool FixedExtent(void* calls, const CString&, size_t, int length, SIZE* size) {
  // calls is the pointer handed to MeasureTextLines, passed through untouched, so it must point to
  // an int.
  ++*(int*)calls;
  *size = SIZE{7 * length, 13};
  return true;
}

// Width is the widest line and height is 13 per line: "cdef" gives 4 * 7 = 28 and three lines give
// 39.
TEST(KitText, MeasureTextLines) {
  struct Case {
    const char* text;
    RECT rect;
    bool ok;
  } cases[] = {
      {"one", {0, 0, 21, 13}, true},
      {"ab\r\ncdef\r\nxyz", {0, 0, 28, 39}, true},  // three CR LF lines: 3 x the height of "W"
      {"abc\r\n", {0, 0, 21, 26}, true},             // a trailing line feed counts an empty line
      {"ab\ncd", {0, 0, 14, 26}, true},              // a bare line feed: no character is dropped
      {"\nab", {0, 0, 14, 26}, true},                // an empty first line
      {"", {0, 0, 0, 13}, false},                    // empty text cannot be rendered
      {"\r\n\r\n", {0, 0, 0, 39}, false},            // every line 0 wide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int calls = 0;
    // Starts at -1 so that a side left unset is noticed; the rectangle is expected even where the
    // result is false.
    RECT r = {-1, -1, -1, -1};
    EXPECT_EQ(MeasureTextLines(c.text, FixedExtent, &calls, &r), c.ok);
    EXPECT_EQ(r.left, c.rect.left);
    EXPECT_EQ(r.right, c.rect.right);
    EXPECT_EQ(r.bottom, c.rect.bottom);
  }
}

// ---- writers ---------------------------------------------------------------------------------

TEST(KitWriters, BmpRoundTripAndLayout) {
  Picture source = MakePicture(5, 3, 4);
  KitDest* dest = KitOpenMemoryDest();
  ASSERT_TRUE(KitWriteBmp(dest, source.rgb.data(), 5, 3));
  size_t size;
  const uint8_t* bytes = KitDestBytes(dest, &size);
  // Copied before the destination is closed, because the bytes belong to it.
  Bytes file(bytes, bytes + size);
  ASSERT_TRUE(KitCloseDest(dest));
  EXPECT_EQ(file.size(), 54u + 16 * 3);  // rows of 15 bytes padded to 16
  EXPECT_EQ(file[28], 24);               // bits per pixel
  // The low byte of the height; a top-down file would store -3, whose low byte is 253.
  EXPECT_EQ(file[22], 3);                // positive height: bottom-up
  // Row 2, column 0 starts at byte 30 of the source, and its blue is byte 32.
  EXPECT_EQ(file[54], source.rgb[(2 * 5) * 3 + 2]);  // the first stored pixel: bottom-left, blue first
  bool ok;
  Picture back = DecodeWith(KitReadBmp, file, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(back.rgb, source.rgb);
}

TEST(KitWriters, ProgressiveJpegOfQuality100) {
  // 33 x 17 is one more than a multiple of 16 each way, so the last blocks in both directions are
  // only partly filled.
  Picture source = MakeGradient(33, 17);
  std::string path = testing::TempDir() + "kit_writer.jpg";
  ASSERT_TRUE(WriteJpegFile(path.c_str(), source.rgb.data(), 33, 17));
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  Bytes file(1 << 16);
  file.resize(fread(file.data(), 1, file.size(), f));
  fclose(f);
  remove(path.c_str());
  // JFIF APP0 with no density unit and 1 x 1, and a progressive frame header.
  ASSERT_GT(file.size(), 20u);
  // The identifier follows the start marker, the APP0 marker and the length, two bytes each; the
  // fifth byte compared is its closing zero.
  EXPECT_EQ(memcmp(&file[6], "JFIF", 5), 0);
  EXPECT_EQ(file[13], 0);
  EXPECT_EQ(file[15], 1);
  EXPECT_EQ(file[17], 1);
  bool progressive = false;
  // FF C2 marks a progressive frame. Compressed data puts a zero after each FF, so the pair cannot
  // turn up there by chance.
  for (size_t i = 0; i + 1 < file.size(); ++i) progressive |= file[i] == 0xFF && file[i + 1] == 0xC2;
  EXPECT_TRUE(progressive);
  bool ok;
  Picture back = DecodeWith(KitReadJpeg, file, &ok);
  ASSERT_TRUE(ok);
  int worst = 0;
  for (size_t i = 0; i < back.rgb.size(); ++i) worst = std::max(worst, std::abs(back.rgb[i] - source.rgb[i]));
  EXPECT_LE(worst, 8);  // quality 100, chroma at half resolution
}

TEST(KitWriters, UnwritableFileFails) {
  uint8_t px[3] = {1, 2, 3};
  EXPECT_FALSE(WriteBmpFile((testing::TempDir() + "no/such/dir/x.bmp").c_str(), px, 1, 1));
  EXPECT_EQ(KitLastError(), KitErrorOpen);
  EXPECT_FALSE(WriteBmpFile((testing::TempDir() + "kit_zero.bmp").c_str(), px, 0, 1));
  // Removes whatever the refused write may have left behind; the result is ignored because there
  // may be no file.
  remove((testing::TempDir() + "kit_zero.bmp").c_str());
}

}  // namespace
