// Text pictures through FreeType, in the font Wine chooses (font_choice), drawn as the runtime's
// text rendering draws under Wine: the letters without anti-aliasing (the runtime asks its fonts for
// that quality), hinted as FreeType hints for a one-bit target, each line at the height of the
// font's cell, the picture 2 % wider than the widest line.
#include "tools/showpack/render/text_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <math.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "show/picture_item.h"
#include "tools/showpack/render/font_choice.h"
#include "tools/showpack/description/names.h"

namespace {

const int kNoPrefix = 0x800;  // the DrawText format's flag: '&' is a character
const int kDefaultCellHeight = 16;  // a height of 0 asks for the default font size

std::mutex g_lock;  // FreeType's library and faces serve one text at a time

FT_Library Library() {
  static FT_Library library = nullptr;
  if (!library && FT_Init_FreeType(&library)) library = nullptr;
  return library;
}

FT_Face FaceOf(const FontChoice& choice) {
  static std::map<std::string, FT_Face> faces;
  if (choice.file.empty() || !Library()) return nullptr;
  const std::string key = choice.file + "#" + std::to_string(choice.index);
  auto found = faces.find(key);
  if (found != faces.end()) return found->second;
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), choice.file.c_str(), choice.index, &face)) face = nullptr;
  faces[key] = face;
  return face;
}

// One face at the size of the LOGFONT: the pixels per em and the cell (ascent, descent) from the
// font's Windows metrics, rounded as Wine rounds them.
struct SizedFace {
  FT_Face face = nullptr;
  bool embolden = false, oblique = false;
  int ascent = 0, descent = 0;
  struct Stroke {
    int offset = 0, size = 1;  // the stroke's top row is baseline - offset
  } underline, strikeOut;

  // A stroke at position (font units above the baseline) of the thickness, in pixels.
  static Stroke StrokeOf(double position, double thickness, double scale) {
    Stroke s;
    s.size = (int)floor(thickness * scale + 0.5);
    if (s.size < 1) s.size = 1;
    s.offset = (int)floor(position * scale + 0.5) + s.size / 2;
    return s;
  }

  bool Set(const FontChoice& choice, int lfHeight, int lfWidth) {
    face = FaceOf(choice);
    if (!face) return false;
    embolden = choice.emboldened;
    oblique = choice.slanted;
    const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    const double winAscent = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    const double winDescent = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
    const double em = face->units_per_EM ? face->units_per_EM : 2048;
    int cell = lfHeight > 0 ? lfHeight : lfHeight == 0 ? kDefaultCellHeight : 0;
    // A cell height asks for the nearest whole size whose cell is about that high.
    int ppem = cell > 0 ? (int)(em * cell / (winAscent + winDescent) + 0.5) : -lfHeight;
    if (ppem < 1) ppem = 1;
    const double scale = ppem / em;  // pixels per font unit
    // A width other than 0 is the average character width asked for: the letters are narrowed or
    // widened from the font's own average at this size.
    // widened from the font's own average at this size after hinting.
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)ppem)) return false;
    const int average = os2 ? (int)(os2->xAvgCharWidth * scale + 0.5) : 0;
    FT_Matrix stretch = {0x10000, 0, 0, 0x10000};
    if (lfWidth != 0 && average > 0) stretch.xx = (FT_Fixed)(65536.0 * (lfWidth < 0 ? -lfWidth : lfWidth) / average + 0.5);
    FT_Set_Transform(face, &stretch, nullptr);
    ascent = (int)(winAscent * scale + 0.5);
    descent = (int)(winDescent * scale + 0.5);
    const TT_Postscript* post = (const TT_Postscript*)FT_Get_Sfnt_Table(face, FT_SFNT_POST);
    if (post) underline = StrokeOf(post->underlinePosition, post->underlineThickness, scale);
    if (os2) strikeOut = StrokeOf(os2->yStrikeoutPosition, os2->yStrikeoutSize, scale);
    return true;
  }
};

struct Font {
  SizedFace main, linked;
  bool hasLinked = false;
  int Height() const { return main.ascent + main.descent; }

  // The face that has the character (the linked one when only it has), and its glyph.
  const SizedFace& For(uint32_t c, FT_UInt* glyph) const {
    *glyph = FT_Get_Char_Index(main.face, c);
    if (*glyph || !hasLinked) return main;
    FT_UInt other = FT_Get_Char_Index(linked.face, c);
    if (!other) return main;  // the face's own "missing" glyph
    *glyph = other;
    return linked;
  }

  // A face made bold: its outlines widened and heightened by a 24th of the em, growing to the right
  // and downwards; the advances stay (as near as measured to Wine's emboldened faces).
  static void Embolden(const SizedFace& f) {
    FT_GlyphSlot slot = f.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
    const FT_Pos strength = FT_MulFix(f.face->units_per_EM, f.face->size->metrics.y_scale) / 24;
    FT_Outline_EmboldenXY(&slot->outline, strength, strength);
    FT_Outline_Translate(&slot->outline, -strength / 2, -strength / 2);
  }

  // Loads and renders the glyph one bit deep; false when it cannot.
  static bool Load(const SizedFace& f, FT_UInt glyph) {
    if (FT_Load_Glyph(f.face, glyph, FT_LOAD_TARGET_MONO)) return false;
    if (f.embolden) Embolden(f);
    if (f.oblique) {  // slanted by a quarter of the height, as Wine makes a face italic
      FT_Matrix shear = {0x10000, 0x4000, 0, 0x10000};
      FT_Outline_Transform(&f.face->glyph->outline, &shear);
    }
    return FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_MONO) == 0;
  }

  // The advance a text is measured with: hinted for the usual grey target, as the text extent
  // functions measure; the letters themselves are placed by their one-bit advances.
  int Advance(uint32_t c) const {
    FT_UInt glyph;
    const SizedFace& f = For(c, &glyph);
    if (FT_Load_Glyph(f.face, glyph, FT_LOAD_DEFAULT)) return 0;
    if (f.embolden) Embolden(f);
    return (int)((f.face->glyph->advance.x + 32) >> 6);
  }
};

// The code points of text[first, first + n): surrogate pairs joined.
std::vector<uint32_t> CodePoints(const std::u16string& text, size_t first, size_t n) {
  std::vector<uint32_t> out;
  for (size_t i = first; i < first + n; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < first + n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

int WidthOf(const Font& font, const std::vector<uint32_t>& line) {
  int w = 0;
  for (uint32_t c : line) w += font.Advance(c);
  return w;
}

// A line as DrawText shows it: "&&" is one '&', a single '&' is left out and underlines the
// character after it (*underlined, or -1); one that ends the last line shows, one before a line
// break does not.
std::vector<uint32_t> WithoutPrefixes(const std::vector<uint32_t>& line, bool lastLine, int* underlined) {
  std::vector<uint32_t> out;
  *underlined = -1;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '&') {
      if (i + 1 < line.size() && line[i + 1] == '&') {
        out.push_back('&');
        ++i;
        continue;
      }
      if (i + 1 == line.size()) {  // nothing follows: the text's last '&' shows as itself
        if (!lastLine) continue;
        out.push_back('&');
        continue;
      }
      *underlined = (int)out.size();
      continue;
    }
    out.push_back(line[i]);
  }
  return out;
}

void Span(PixelBuffer& out, int x0, int x1, int y, COLORREF colour) {
  if (y < 0 || y >= out.height) return;
  for (int x = x0 < 0 ? 0 : x0; x < x1 && x < out.width; ++x) {
    BYTE* p = out.At(x, y);
    p[0] = GetRValue(colour), p[1] = GetGValue(colour), p[2] = GetBValue(colour);
  }
}

// Draws the line with its left end at x and its cell's top at top; returns where the pen ends.
int DrawLine(const Font& font, const std::vector<uint32_t>& line, int x, int top, COLORREF colour, PixelBuffer& out,
             int underlined, const LOGFONTA& lf) {
  const int baseline = top + font.main.ascent;
  const int start = x;
  for (size_t k = 0; k < line.size(); ++k) {
    FT_UInt glyph;
    const SizedFace& f = font.For(line[k], &glyph);
    if (!Font::Load(f, glyph)) continue;
    const FT_GlyphSlot slot = f.face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    const int left = x + slot->bitmap_left, rowTop = baseline - slot->bitmap_top;
    for (unsigned r = 0; r < b.rows; ++r) {
      const unsigned char* row = b.buffer + (ptrdiff_t)r * b.pitch;
      const int y = rowTop + (int)r;
      if (y < 0 || y >= out.height) continue;
      for (unsigned c = 0; c < b.width; ++c) {
        const bool ink = b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c >> 3] >> (7 - (c & 7))) & 1 : row[c] >= 128;
        if (ink) Span(out, left + (int)c, left + (int)c + 1, y, colour);
      }
    }
    const int advance = (int)((slot->advance.x + 32) >> 6);
    if ((int)k == underlined) Span(out, x, x + advance - 1, baseline + 1, colour);  // a pen line to its end
    x += advance;
  }
  // The font's own underline and strike-out run along the whole line, where its tables put them.
  if (lf.lfUnderline)
    for (int r = 0; r < font.main.underline.size; ++r) Span(out, start, x, baseline - font.main.underline.offset + r, colour);
  if (lf.lfStrikeOut)
    for (int r = 0; r < font.main.strikeOut.size; ++r) Span(out, start, x, baseline - font.main.strikeOut.offset + r, colour);
  return x;
}

}  // namespace

bool RasteriseText(const PictureItem& pic, const CString& text, COLORREF key, PixelBuffer& out) {
  std::lock_guard<std::mutex> hold(g_lock);
  Font font;
  const FontChoice choice = ChooseFont(pic.font);
  if (!font.main.Set(choice, pic.font.lfHeight, pic.font.lfWidth)) return false;
  const FontChoice link = LinkedFont(choice.family, pic.font.lfWeight > 550, pic.font.lfItalic != 0);
  font.hasLinked = !link.file.empty() && font.linked.Set(link, pic.font.lfHeight, pic.font.lfWidth);

  // The measure: lines end at each line feed, a carriage return before it not counted; each line
  // as wide as its characters' advances, every '&' counted.
  const std::u16string units = TextUnits(text);
  std::vector<std::vector<uint32_t>> lines;
  size_t start = 0;
  for (size_t i = 0;; ++i) {
    if (i < units.size() && units[i] != '\n') continue;
    size_t n = i - start;
    if (i < units.size() && n > 0 && units[i - 1] == '\r') --n;
    lines.push_back(CodePoints(units, start, n));
    if (i >= units.size()) break;
    start = i + 1;
  }
  int widest = 0;
  for (const auto& line : lines) {
    const int w = WidthOf(font, line);
    if (w > widest) widest = w;
  }
  if (widest == 0) return false;
  const int lineHeight = font.Height();
  const int width = (int)(widest * 1.02);
  if (!out.Resize(width, lineHeight * (int)lines.size())) return false;
  out.Fill(pic.opaqueText ? pic.backColour : key);

  const int align = pic.textAlign & 3;
  const bool prefixes = (pic.textAlign & kNoPrefix) == 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    int underlined = -1;
    const std::vector<uint32_t> shown = prefixes ? WithoutPrefixes(lines[i], i + 1 == lines.size(), &underlined) : lines[i];
    const int w = WidthOf(font, shown);
    const int x = align == 1 ? (width - w) / 2 : align == 2 ? width - w : 0;
    DrawLine(font, shown, x, (int)i * lineHeight, pic.textColour, out, underlined, pic.font);
  }
  return true;
}
