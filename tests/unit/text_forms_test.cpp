// A text in either of the payload's string forms: 8-bit or UTF-16, each with its shortest prefix,
// kept in its form through the scrambled transfer, and the UTF-16 form's scrambling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/archive.h"
#include "framework/exceptions.h"
#include "framework/file.h"
#include "show/item.h"
#include "show/media_items.h"
#include "show/scramble.h"

namespace {

CString Wide(const std::u16string& s) {
  std::vector<WORD> units(s.begin(), s.end());
  return CString::FromUnits(units.data(), units.size());
}

std::u16string UnitsOf(const CString& s) {
  std::u16string out;
  for (size_t i = 0; i < s.GetLength(); ++i) out += (char16_t)s.UnitAt(i);
  return out;
}

std::vector<BYTE> Written(void (*write)(CArchive&, CString&), CString text) {
  std::vector<BYTE> out;
  CMemWriteFile file(out);
  CArchive ar(&file, CArchive::store);
  write(ar, text);
  ar.Close();
  return out;
}

void Plain(CArchive& ar, CString& text) { ar.WriteCString(text); }

TEST(TextForms, AUtf16TextIsWrittenWithTheMarkerAndTheShortestLengthInUnits) {
  struct Case {
    size_t units;
    std::vector<BYTE> prefix;
  } cases[] = {
      {1, {0xFF, 0xFE, 0xFF, 1}},
      {254, {0xFF, 0xFE, 0xFF, 254}},
      {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},  // 0xFFFE would be the marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    std::u16string text(c.units, u'Ω');
    text[0] = u'東';
    const std::vector<BYTE> out = Written(Plain, Wide(text));
    ASSERT_EQ(out.size(), c.prefix.size() + 2 * c.units);
    EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + c.prefix.size()), c.prefix);
    EXPECT_EQ(out[c.prefix.size()], 0x71);  // U+6771 little-endian
    EXPECT_EQ(out[c.prefix.size() + 1], 0x67);
    CMemReadFile in(out.data(), out.size());
    CArchive ar(&in, CArchive::load);
    CString back;
    ar.ReadCString(back, true);
    EXPECT_TRUE(back.IsWide());
    EXPECT_TRUE(UnitsOf(back) == text);
    EXPECT_EQ(ar.Remaining(), 0u);
  }
}

TEST(TextForms, EachFormComesBackInItsFormThroughTheScrambledTransfer) {
  const CString cases[] = {CString("Caf\xE9 & Cr\xE8me"), Wide(u"Łeba 2024"), Wide(u"東京タワー\r\nΩμέγα"),
                           Wide(u"\U0001F600 ok")};
  for (const CString& text : cases) {
    const std::vector<BYTE> out = Written(TransferScrambledText, text);
    EXPECT_EQ(out.size() > 3 && out[0] == 0xFF && out[1] == 0xFE && out[2] == 0xFF, text.IsWide());
    CMemReadFile in(out.data(), out.size());
    CArchive ar(&in, CArchive::load);
    CString back;
    TransferScrambledText(ar, back);
    EXPECT_TRUE(back == text) << UnitsOf(back).size();
    EXPECT_EQ(back.IsWide(), text.IsWide());
  }
}

TEST(TextForms, AUtf16TextIsScrambledUnitByUnitAndCutAtItsFirstZero) {
  // Written scrambled, each unit less k (k from the length in units, 5: 5 % 23 + 11 = 16).
  const std::vector<BYTE> out = Written(TransferScrambledText, Wide(u"Ωab東c"));
  const std::vector<BYTE> want = {0xFF, 0xFE, 0xFF, 5, 0xA9 - 16, 0x03, 'a' - 16, 0, 'b' - 16, 0,
                                  0x71 - 16, 0x67, 'c' - 16, 0};
  EXPECT_EQ(out, want);
  // A unit that unscrambles to zero ends the text.
  std::vector<BYTE> cut = {0xFF, 0xFE, 0xFF, 3, 'x' - 14, 0, (BYTE)(0 - 14), 0xFF, 'y' - 14, 0};
  CMemReadFile in(cut.data(), cut.size());
  CArchive ar(&in, CArchive::load);
  CString back;
  TransferScrambledText(ar, back);
  EXPECT_TRUE(back == Wide(u"x"));
}

TEST(TextForms, AnAsciiTextInUtf16ReadsAsThroughTheAnsiCodePage) {
  // A writer that stored the scrambled 8-bit bytes of an ASCII text as UTF-16 units: the text reads
  // back as the same characters it gave when it was converted to the code page before unscrambling.
  std::string bytes = "hello world";
  ScrambleBlock(reinterpret_cast<BYTE*>(&bytes[0]), (DWORD)bytes.size(), scrambleWrite);
  std::vector<BYTE> stored = {0xFF, 0xFE, 0xFF, (BYTE)bytes.size()};
  for (char c : bytes) stored.push_back((BYTE)c), stored.push_back(0);
  CMemReadFile in(stored.data(), stored.size());
  CArchive ar(&in, CArchive::load);
  CString back;
  TransferScrambledText(ar, back);
  EXPECT_TRUE(UnitsOf(back) == u"hello world");
  EXPECT_EQ(std::string(AnsiForm(back).c_str()), "hello world");
}

TEST(TextForms, AUtf16TextCountsUnitsInEveryOperation) {
  const CString text = Wide(u"Ωμέγα.jpg");
  EXPECT_EQ(text.GetLength(), 9u);
  EXPECT_EQ(text.ReverseFind('.'), 5);
  EXPECT_TRUE(text.Left(5) == Wide(u"Ωμέγα"));
  EXPECT_TRUE(text.Mid(6) == Wide(u"jpg"));
  EXPECT_TRUE(text.Mid(9).IsEmpty());
  EXPECT_FALSE(Wide(u"abc") == CString("abc"));  // the same characters in another form
  CString joined = CString("x ") + text;
  EXPECT_TRUE(joined.IsWide());
  EXPECT_TRUE(UnitsOf(joined) == u"x Ωμέγα.jpg");
  CString copy = text;
  EXPECT_TRUE(copy == text);
  CString moved = static_cast<CString&&>(copy);
  EXPECT_TRUE(moved.IsWide());
  EXPECT_TRUE(copy.IsEmpty());
}

TEST(TextForms, ALinkInUtf16IsHandedOnWithItsCharactersPercentEncoded) {
  const std::pair<CString, const char*> cases[] = {
      {CString("http://example.com/caf\xE9"), "http://example.com/caf\xE9"},  // 8-bit: as today
      {Wide(u"https://ja.wikipedia.org/wiki/東京"), "https://ja.wikipedia.org/wiki/%E6%9D%B1%E4%BA%AC"},
      {Wide(u"http://a.example/Łeba?q=é"), "http://a.example/%C5%81eba?q=%C3%A9"},
      {Wide(u"http://a.example/\U0001F600"), "http://a.example/%F0%9F%98%80"},
      {CString::FromUnits(std::vector<WORD>{'h', 0xD800, 'x'}.data(), 3), "h%EF%BF%BDx"},  // half of a pair
  };
  for (const auto& c : cases) {
    const CString link = LinkText(c.first);
    EXPECT_FALSE(link.IsWide());
    EXPECT_EQ(std::string(link.c_str()), c.second);
  }
}

}  // namespace
