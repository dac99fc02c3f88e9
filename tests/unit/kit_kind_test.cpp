// Kind detection and the decoder choice: which first bytes decode, which are refused with the
// unsupported-format message, and which fail silently.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include "framework/msgbox.h"
#include "kit/kit_alloc.h"
#include "kit/kit_kind.h"
#include "kit_fixtures.h"
#include "picture/rgb_image.h"

namespace {

// Shared by the tests of this file because the hook is a plain function without a context
// argument. MessageCapture empties it, so a test has to create one before it looks at the list.
std::vector<std::string> shownMessages;
// Copies the text, so the list does not depend on the caller's buffer, and answers as if OK had
// been pressed.
int RecordMessage(const char* text, UINT) {
  shownMessages.push_back(text);
  return IDOK;
}

// Installs the recorder for the length of a scope. The destructor puts the previous hook back even
// when an ASSERT leaves the test early, so later tests do not record into this list by accident.
struct MessageCapture {
  MessageBoxHook previous;
  MessageCapture() : previous(SetMessageBoxHook(RecordMessage)) { shownMessages.clear(); }
  ~MessageCapture() { SetMessageBoxHook(previous); }
};

// A prefix padded with 0x55 to `size` bytes.
Bytes Prefix(const Bytes& head, size_t size = 64) {
  // A head longer than `size` is cut, so callers with a complete file pass its own length or more.
  Bytes b = head;
  b.resize(size, 0x55);
  return b;
}

Bytes SmallBmp() {
  BmpSpec s;
  s.w = 4, s.h = 3, s.bits = 24;
  Picture p = MakePicture(4, 3, 7);
  for (int i = 0; i < 12; ++i) s.values.push_back(uint32_t(p.rgb[3 * i] << 16 | p.rgb[3 * i + 1] << 8 | p.rgb[3 * i + 2]));
  return EncodeBmp(s);
}
Bytes SmallTga() {
  TgaSpec s;
  s.w = 5, s.h = 4, s.type = 2, s.bits = 24;
  s.picture = MakePicture(5, 4, 3);
  return EncodeTga(s);
}
Bytes SmallPcx() {
  PcxSpec s;
  s.w = 6, s.h = 2, s.bits = 8, s.planes = 3;
  s.picture = MakePicture(6, 2, 9);
  return EncodePcx(s);
}
Bytes SmallJpeg() { return EncodeJpeg(MakeGradient(16, 8), JpegRgb, false, 90); }
Bytes SmallPng() {
  PngSpec s;
  s.w = 3, s.h = 2, s.colourType = 2, s.depth = 8;
  // 3 x 2 pixels of three samples make 18; the largest value, 17 * 13 = 221, still fits the 8-bit
  // depth.
  for (int i = 0; i < 18; ++i) s.samples.push_back(uint16_t(i * 13));
  return EncodePng(s);
}
// Works on its own copy and overwrites in place without growing it, so `at` plus the length of
// `with` must stay within the file.
Bytes Patched(Bytes b, size_t at, const Bytes& with) {
  std::copy(with.begin(), with.end(), b.begin() + at);
  return b;
}

// Decoded means pixels and no message, Refused means null and exactly one message, and
// FailedSilently means null without a message: the kind was recognised but its reader gave up.
enum Outcome { Decoded, Refused, FailedSilently };

struct KindCase {
  const char* name;
  Bytes file;
  ImageKind kind;
  Outcome outcome;
};

std::vector<KindCase> KindCases() {
  // Byte 3 is the second byte of the first marker after FF D8, so the file now starts FF D8 FF E1
  // while everything behind it stays as it was.
  Bytes exif = Patched(SmallJpeg(), 3, {0xE1});
  Bytes emfAt40 = Prefix({0x01, 0, 0, 0});
  // The EMF signature fills bytes 40 to 43, so a file needs at least 44 bytes before it can be
  // tested for.
  emfAt40 = Patched(emfAt40, 40, {' ', 'E', 'M', 'F'});
  // This one and the next match two rules at once, and their rows in the table fix which rule
  // wins.
  Bytes zeroEmf = Patched(Prefix({0, 0}), 40, {' ', 'E', 'M', 'F'});
  Bytes bmpEmf = Patched(Prefix({'B', 'M'}), 40, {' ', 'E', 'M', 'F'});
  TgaSpec mapped;
  mapped.w = 8, mapped.h = 8, mapped.type = 1, mapped.bits = 8;
  mapped.palette = MakePalette(4, 1);
  mapped.indexes.assign(64, 2);
  // Kept in a variable because the cut in the first row needs both iterators from the same vector.
  Bytes bmp = SmallBmp();
  TgaSpec withId;
  // The id length is the first byte of a TGA, so this file starts with 03 and misses the rule for
  // two zero bytes, although it is a proper TGA.
  withId.w = 8, withId.h = 8, withId.idLength = 3, withId.picture = MakePicture(8, 8, 1);
  return {
      {"short file, 43 bytes of a BMP", Bytes(bmp.begin(), bmp.begin() + 43), ImageKindUnknown, Refused},
      {"BMP", SmallBmp(), ImageKindBmp, Decoded},
      {"BM with garbage", Prefix({'B', 'M'}), ImageKindBmp, FailedSilently},
      {"BM wins over EMF at 40", bmpEmf, ImageKindBmp, FailedSilently},
      {"PAX", Prefix({'P', 'A', 'X'}), ImageKindPax, Refused},
      {"GIF89a", Prefix({'G', 'I', 'F', '8', '9', 'a'}), ImageKindGif, Refused},
      {"GIF87a", Prefix({'G', 'I', 'F', '8', '7', 'a'}), ImageKindGif, Refused},
      {"JFIF JPEG", SmallJpeg(), ImageKindJpeg, Decoded},
      {"Exif-style JPEG FF D8 FF E1", exif, ImageKindJpeg, Decoded},
      {"FF D8 FF and garbage", Prefix({0xFF, 0xD8, 0xFF, 0x00}), ImageKindJpeg, FailedSilently},
      {"PCX version 5", SmallPcx(), ImageKindPcx, Decoded},
      {"PCX version 0", Patched(SmallPcx(), 1, {0}), ImageKindPcx, Decoded},
      {"PCX version 2", Patched(SmallPcx(), 1, {2}), ImageKindPcx, Decoded},
      {"PCX version 3", Patched(SmallPcx(), 1, {3}), ImageKindPcx, Decoded},
      {"0A 01 is no PCX", Patched(SmallPcx(), 1, {1}), ImageKindUnknown, Refused},
      {"TIFF MM", Prefix({'M', 'M', 0, 42}), ImageKindTiff, Refused},
      {"TIFF II", Prefix({'I', 'I', 42, 0}), ImageKindTiff, Refused},
      {"PNG", Prefix(SmallPng(), SmallPng().size()), ImageKindPng, Decoded},
      {"PNG signature with garbage", Prefix({0x89, 'P', 'N', 'G', 13, 10, 26, 10}), ImageKindPng, FailedSilently},
      {"WMF", Prefix({1, 0, 9, 0, 0}), ImageKindWmf, Refused},
      {"placeable WMF", Prefix({0xD7, 0xCD, 0xC6, 0x9A}), ImageKindWmf, Refused},
      {"EMF", emfAt40, ImageKindEmf, Refused},
      {"EMF wins over two zero bytes", zeroEmf, ImageKindEmf, Refused},
      {"PSD", Prefix({'8', 'B', 'P', 'S'}), ImageKindPsd, Refused},
      {"TLA first variant", Prefix({'T', 'L', 'A', 1}), ImageKindTla1, Refused},
      {"TLA second variant", Prefix({'T', 'L', 'A', 'U'}), ImageKindTla2, Refused},
      {"two zero bytes: a TGA decodes", Prefix(SmallTga(), SmallTga().size() + 10), ImageKindWbmp, Decoded},
      {"two zero bytes: a WBMP fails silently", Prefix({0, 0, 0x10, 0x10}), ImageKindWbmp, FailedSilently},
      {"colour-mapped TGA starts 00 01: unknown", EncodeTga(mapped), ImageKindUnknown, Refused},
      {"TGA with an id field: unknown", EncodeTga(withId), ImageKindUnknown, Refused},
      {"nothing matches", Prefix({'x', 'y'}), ImageKindUnknown, Refused},
  };
}

TEST(KitKind, TableOfPrefixes) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.name);
    // Detection is checked on a source of its own, closed before DecodeToRgb opens the same bytes
    // again, so neither check depends on the read position the other leaves.
    KitSource* source = KitOpenMemory(c.file.data(), c.file.size());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(KitGuessKind(source), c.kind);
    KitCloseSource(source);

    // Created anew for each case, which empties the list, so a message from one row cannot count
    // for the next.
    MessageCapture capture;
    SIZE size = {-1, -1};
    BYTE* pixels = DecodeToRgb("", &size, c.file.data(), DWORD(c.file.size()));
    EXPECT_EQ(pixels != nullptr, c.outcome == Decoded);
    if (c.outcome == Refused) {
      // Has to be an ASSERT, as the next line reads element 0.
      ASSERT_EQ(shownMessages.size(), 1u);
      EXPECT_EQ(shownMessages[0], "This image format is not supported or image date is corrupted");
    } else {
      EXPECT_TRUE(shownMessages.empty());
    }
    if (pixels) EXPECT_GT(size.cx, 0);
    KitFree(pixels);
  }
}

// The same TGA bytes are written under each name, so only the extension can change the result; its
// case does not matter. In memory such bytes are ImageKindWbmp and still decode as a TGA, while a
// named file of that kind does not decode.
TEST(KitKind, NamedFilesRefineTwoZeroBytesByExtension) {
  Bytes tga = SmallTga();
  tga.resize(tga.size() + 30, 0);  // beyond 44 bytes
  struct Named {
    const char* name;
    ImageKind kind;
    bool decoded;
  } cases[] = {{"kit_pic.tga", ImageKindTga, true},
               {"kit_pic.TgA", ImageKindTga, true},
               {"kit_pic.wbmp", ImageKindWbmp, false},
               {"kit_pic.wbm", ImageKindWbmp, false},
               {"kit_pic", ImageKindWbmp, false}};
  for (const Named& n : cases) {
    SCOPED_TRACE(n.name);
    std::string path = testing::TempDir() + n.name;
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(tga.data(), 1, tga.size(), f);
    fclose(f);
    KitSource* source = KitOpenFile(path.c_str());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(KitGuessKind(source), n.kind);
    KitCloseSource(source);
    MessageCapture capture;
    SIZE size = {0, 0};
    // With a null buffer and length 0 the picture is read from the path; the memory cases pass an
    // empty name instead.
    BYTE* pixels = DecodeToRgb(path.c_str(), &size, nullptr, 0);
    EXPECT_EQ(pixels != nullptr, n.decoded);
    EXPECT_TRUE(shownMessages.empty());  // a named WBMP has no reader and no message
    if (pixels) EXPECT_EQ(size.cx, 5);
    KitFree(pixels);
    remove(path.c_str());
  }
}

// Covers a valid pointer with length 0 and a path that does not exist. Both give null without the
// message that an unknown format would bring up.
TEST(KitKind, SourcesThatCannotOpenFailWithoutMessage) {
  MessageCapture capture;
  SIZE size = {0, 0};
  Bytes b = SmallBmp();
  EXPECT_EQ(DecodeToRgb("", &size, b.data(), 0), nullptr);
  EXPECT_EQ(DecodeToRgb((testing::TempDir() + "kit_missing.bmp").c_str(), &size, nullptr, 0), nullptr);
  EXPECT_TRUE(shownMessages.empty());
}

}  // namespace
