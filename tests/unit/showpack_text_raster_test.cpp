// The tools' text pictures: the font a LOGFONT draws with, chosen as Wine chooses, and the picture
// the rasteriser makes of a text (its size, colours, lines and alignment). The pixels themselves are
// held against the runtime's under Wine by tests/render/render_vs_runtime.sh.
#ifdef SS_WITH_SHOWPACK
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "show/picture_item.h"
#include "tools/showpack/render/font_choice.h"
#include "tools/showpack/render/text_raster.h"

namespace {

LOGFONTA Font(const char* face, int height = -20, int weight = 0, bool italic = false, int pitchAndFamily = 0,
              int charset = 0) {
  LOGFONTA f;
  memset(&f, 0, sizeof f);
  strncpy(f.lfFaceName, face, sizeof f.lfFaceName - 1);
  f.lfHeight = height;
  f.lfWeight = weight;
  f.lfItalic = italic;
  f.lfPitchAndFamily = (BYTE)pitchAndFamily;
  f.lfCharSet = (BYTE)charset;
  return f;
}

std::string FileName(const FontChoice& c) { return c.file.substr(c.file.rfind('/') + 1); }

TEST(FontChoiceTest, AnInstalledFaceIsTakenAndAnyOtherNameFallsToTheDefaultFaceOfItsKind) {
  // setup installs DejaVu; the machines' Wine prefixes have no fonts of their own.
  ASSERT_EQ(ChooseFont(Font("DejaVu Serif")).family, "DejaVu Serif");
  EXPECT_EQ(ChooseFont(Font("dejavu serif")).file, ChooseFont(Font("DejaVu Serif")).file);
  const std::string sans = ChooseFont(Font("No Such Face")).file;
  EXPECT_EQ(ChooseFont(Font("")).file, sans);
  EXPECT_EQ(ChooseFont(Font("No Such Face", -20, 0, false, 0x20)).file, sans);  // swiss
  EXPECT_NE(ChooseFont(Font("No Such Face", -20, 0, false, 0x10)).file, sans);  // roman
  EXPECT_EQ(ChooseFont(Font("No Such Face", -20, 0, false, 0x30)).file,
            ChooseFont(Font("No Such Face", -20, 0, false, 0x01)).file);  // modern, fixed pitch
  EXPECT_NE(ChooseFont(Font("No Such Face", -20, 0, false, 0x30)).file, sans);
  // Windows' substitutes: the name stands for another, the regional ones with their character set.
  EXPECT_EQ(ChooseFont(Font("Helvetica")).file, ChooseFont(Font("Arial")).file);
  EXPECT_EQ(ChooseFont(Font("Tms Rmn", -20, 0, false, 0x10)).file, ChooseFont(Font("Times New Roman", -20, 0, false, 0x10)).file);
  EXPECT_EQ(ChooseFont(Font("Arial CE", -20, 0, false, 0x10, 238)).file, ChooseFont(Font("Arial", -20, 0, false, 0x10)).file);
}

TEST(FontChoiceTest, WeightAndItalicPickTheFamilysFaces) {
  struct Case {
    int weight;
    bool italic;
    const char* file;
  };
  const Case cases[] = {{0, false, "DejaVuSans.ttf"},         {400, false, "DejaVuSans.ttf"},
                        {550, false, "DejaVuSans.ttf"},       {551, false, "DejaVuSans-Bold.ttf"},
                        {700, false, "DejaVuSans-Bold.ttf"},  {0, true, "DejaVuSans-Oblique.ttf"},
                        {900, true, "DejaVuSans-BoldOblique.ttf"}};
  for (const Case& c : cases) {
    const FontChoice choice = ChooseFont(Font("DejaVu Sans", -20, c.weight, c.italic));
    EXPECT_EQ(FileName(choice), c.file) << c.weight << (c.italic ? " italic" : "");
    EXPECT_FALSE(choice.emboldened || choice.slanted);
  }
}

class TextRasterTest : public ::testing::Test {
 protected:
  TextRasterTest() {
    pic.sourceKind = 1;
    pic.font = Font("DejaVu Sans", -20);
    pic.textColour = RGB(255, 255, 0);
    pic.backColour = RGB(0, 0, 160);
  }
  PixelBuffer Raster(const char* text, int align = 0, bool opaque = true) {
    pic.textAlign = align;
    pic.opaqueText = opaque;
    PixelBuffer out;
    EXPECT_TRUE(RasteriseText(pic, CString(text), kKey, out)) << text;
    return out;
  }
  // The columns with ink in rows [top, bottom).
  static void Ink(const PixelBuffer& b, int top, int bottom, COLORREF ink, int* left, int* right) {
    *left = b.width, *right = -1;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < b.width; ++x)
        if (b.Pixel(x, y) == ink) *left = x < *left ? x : *left, *right = x > *right ? x : *right;
  }
  const COLORREF kKey = RGB(255, 255, 255);
  PictureItem pic;
};

TEST_F(TextRasterTest, ThePictureIsTheCellHighPerLineAndTwoPercentWiderThanTheWidestLineInTwoColours) {
  const PixelBuffer one = Raster("Wide line");
  const PixelBuffer two = Raster("Wide line\r\nx");
  EXPECT_EQ(one.height, 24);  // DejaVu Sans at 20 pixels: ascent 19, descent 5
  EXPECT_EQ(two.height, 2 * one.height);
  EXPECT_EQ(two.width, one.width);
  int left, right;
  Ink(one, 0, one.height, pic.textColour, &left, &right);
  EXPECT_GT(right - left, one.width * 9 / 10);
  EXPECT_LT(right, one.width - 1);  // the 2 % stay free
  size_t ink = 0;
  for (int y = 0; y < two.height; ++y)
    for (int x = 0; x < two.width; ++x) {
      const COLORREF c = two.Pixel(x, y);
      ASSERT_TRUE(c == pic.textColour || c == pic.backColour) << x << ", " << y;  // no anti-aliasing
      ink += c == pic.textColour;
    }
  EXPECT_GT(ink, 100u);
  const PixelBuffer clear = Raster("Wide line", 0, false);
  EXPECT_EQ(clear.Pixel(0, 0), kKey);
  PixelBuffer none;
  EXPECT_FALSE(RasteriseText(pic, CString("\r\n"), kKey, none));
}

TEST_F(TextRasterTest, ShorterLinesAreAlignedWithinTheWidestAndAnAmpersandUnderlinesTheNextCharacter) {
  int left[3], right[3];
  for (int align : {0, 1, 2}) {
    const PixelBuffer b = Raster("A wide first line\nab", align);
    Ink(b, b.height / 2, b.height, pic.textColour, &left[align], &right[align]);
  }
  EXPECT_LT(left[0], 3);
  EXPECT_NEAR((left[1] + right[1]) / 2, Raster("A wide first line").width / 2, 2);
  EXPECT_GT(right[2], Raster("A wide first line").width - 6);
  // "&&" shows one '&' and a single '&' none; the no-prefix format shows every one.
  const PixelBuffer prefixed = Raster("&&x&y");
  const PixelBuffer plain = Raster("&&x&y", 0x800);
  EXPECT_EQ(prefixed.width, plain.width);  // measured with every '&'
  int l1, r1, l2, r2;
  Ink(prefixed, 0, prefixed.height, pic.textColour, &l1, &r1);
  Ink(plain, 0, plain.height, pic.textColour, &l2, &r2);
  EXPECT_LT(r1, r2);
  // A '&' that ends the text shows; one before a line break does not.
  const PixelBuffer last = Raster("x&"), broken = Raster("x&\nx");
  Ink(last, 0, last.height, pic.textColour, &l1, &r1);
  Ink(broken, 0, broken.height / 2, pic.textColour, &l2, &r2);
  EXPECT_GT(r1, r2 + 5);
  int underLeft, underRight;  // the underline of 'y', one row under the baseline
  Ink(prefixed, 20, 21, pic.textColour, &underLeft, &underRight);
  EXPECT_GT(underRight - underLeft, 5);
}

}  // namespace
#endif
