// Texts in any language: a text picture whose text was stored in UTF-16 shows exactly what the wide
// text functions draw of that string in the same font, whatever the ANSI code page; characters the
// face lacks come from the system's font fallback; an 8-bit text keeps the ANSI drawing.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "picture/picture_text.h"
#include "picture/rgb_image.h"
#include "picture/typewriter.h"
#include "show/picture_item.h"
#include "tests/win/display_fixture.h"

namespace {

using display_test::Pixels;
using display_test::TestScreen;

CString Wide(const std::u16string& s) {
  std::vector<WORD> units(s.begin(), s.end());
  return CString::FromUnits(units.data(), units.size());
}

void MakeText(PictureItem& pic, const CString& text, int align) {
  pic.sourceKind = 1;
  pic.text = text;
  pic.opaqueText = 1;
  pic.textAlign = align;
  pic.textColour = RGB(255, 255, 255);
  pic.backColour = RGB(0, 0, 0);
  pic.font.lfHeight = -40;
  pic.font.lfWeight = 700;
  strcpy(pic.font.lfFaceName, "Arial");
}

// The picture's pixels, rendered by the text picture's own path.
Pixels Rendered(PictureItem& pic) {
  EXPECT_TRUE(RenderPictureText(pic, nullptr));
  const SIZE size = pic.image->GetSize();
  Pixels p;
  p.w = size.cx;
  p.h = size.cy;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      const BYTE* c = pic.image->picture + ((size_t)y * size.cx + x) * 3;
      p.at.push_back(RGB(c[0], c[1], c[2]));
    }
  return p;
}

// The oracle: the string drawn by DrawTextW in a font made by CreateFontIndirectW from the same
// values, on a bitmap of the same size.
Pixels DrawnByWideFunctions(const std::u16string& text, const PictureItem& pic, SIZE size, UINT format) {
  LOGFONTW font = {};
  font.lfHeight = pic.font.lfHeight;
  font.lfWeight = pic.font.lfWeight;
  font.lfQuality = pic.font.lfQuality;  // as the rendering left it
  wcscpy(font.lfFaceName, L"Arial");
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HFONT handle = CreateFontIndirectW(&font);
  HGDIOBJ oldFont = SelectObject(memory, handle);
  RECT rect = {0, 0, size.cx, size.cy};
  FillRect(memory, &rect, (HBRUSH)GetStockObject(BLACK_BRUSH));
  SetTextColor(memory, RGB(255, 255, 255));
  SetBkColor(memory, RGB(0, 0, 0));
  DrawTextW(memory, reinterpret_cast<LPCWSTR>(text.c_str()), (int)text.size(), &rect, format);
  SelectObject(memory, oldFont);
  DeleteObject(handle);
  Pixels p = TestScreen::ReadDc(memory, size.cx, size.cy);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return p;
}

int Lit(const Pixels& p) {
  int n = 0;
  for (COLORREF c : p.at) n += c != RGB(0, 0, 0);
  return n;
}

bool Same(const Pixels& a, const Pixels& b) { return a.w == b.w && a.h == b.h && a.at == b.at; }

struct Case {
  const char* what;
  std::u16string text;
  int align;
};

TEST(TextForms, AUtf16TextShowsWhatTheWideTextFunctionsDrawOfIt) {
  const Case cases[] = {
      {"Polish", u"Łeba 2024 – żółć", 0},
      {"Greek", u"Ωμέγα", 1},
      {"Cyrillic", u"Москва\r\nлето", 2},
      {"Japanese", u"東京タワー", 1},
      {"mixed", u"Été 2026 — 東京 Ωμέγα", 1},
      {"ampersand", u"Łeba & Café", 1 | kNoPrefixFormat},
      {"two ampersands", u"Ωμέγα && Ψ", kNoPrefixFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureItem pic;
    MakeText(pic, Wide(c.text), c.align);
    const Pixels got = Rendered(pic);
    ASSERT_GT(got.w, 20);
    const Pixels want = DrawnByWideFunctions(c.text, pic, SIZE{got.w, got.h}, (UINT)c.align);
    EXPECT_TRUE(Same(got, want));
    EXPECT_GT(Lit(got), 100);
  }
}

TEST(TextForms, GreekOnAWesternSystemIsNoLongerQuestionMarks) {
  if (GetACP() == 1253) GTEST_SKIP() << "the system's code page holds Greek";
  const std::u16string greek = u"Ωμέγα";
  PictureItem wide, narrow;
  MakeText(wide, Wide(greek), 0);
  MakeText(narrow, AnsiForm(Wide(greek)), 0);  // what the conversion to the ANSI code page gave
  EXPECT_FALSE(narrow.text.IsWide());
  EXPECT_FALSE(Same(Rendered(wide), Rendered(narrow)));
}

TEST(TextForms, CharactersTheFaceLacksComeFromTheFontFallback) {
  // Two private-use characters no font has draw the missing-glyph boxes; Japanese must not.
  PictureItem japanese, missing;
  MakeText(japanese, Wide(u"東京"), 0);
  MakeText(missing, Wide(u"\uE000\uE001"), 0);
  const Pixels a = Rendered(japanese), b = Rendered(missing);
  EXPECT_FALSE(Same(a, b)) << "no font of the system draws Japanese (fonts-noto-cjk missing?)";
  EXPECT_GT(Lit(a), 200);
}

TEST(TextForms, AnEightBitTextKeepsTheAnsiDrawing) {
  PictureItem pic;
  MakeText(pic, CString("Caf\xE9 & Cr\xE8me"), 1);  // Windows-1252, '&' a mnemonic prefix here
  const Pixels got = Rendered(pic);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, got.w, got.h);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HFONT handle = CreateFontIndirectA(&pic.font);
  HGDIOBJ oldFont = SelectObject(memory, handle);
  RECT rect = {0, 0, got.w, got.h};
  FillRect(memory, &rect, (HBRUSH)GetStockObject(BLACK_BRUSH));
  SetTextColor(memory, RGB(255, 255, 255));
  SetBkColor(memory, RGB(0, 0, 0));
  DrawTextA(memory, "Caf\xE9 & Cr\xE8me", -1, &rect, 1);
  SelectObject(memory, oldFont);
  DeleteObject(handle);
  const Pixels want = TestScreen::ReadDc(memory, got.w, got.h);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(Same(got, want));
}

TEST(TextForms, ATypedUtf16TextStepsByUnits) {
  PictureItem pic;
  MakeText(pic, Wide(u"東\r\n京"), 0);
  int i = 0;
  ASSERT_TRUE(SkipLineBreaks(pic.text, &i));
  const CString first = pic.text.Left((size_t)i + 1);
  EXPECT_TRUE(first.IsWide());
  EXPECT_EQ(first.GetLength(), 1u);
  ASSERT_TRUE(RenderPictureText(pic, &first));
  const LONG oneLine = pic.image->GetSize().cy;
  ASSERT_TRUE(RenderPictureText(pic, nullptr));
  EXPECT_EQ(pic.image->GetSize().cy, 2 * oneLine);
}

}  // namespace
