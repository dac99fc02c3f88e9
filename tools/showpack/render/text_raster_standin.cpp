/*
 * Paints a text without any font. RasteriseText splits it into lines, sizes the picture from the
 * line with the most UTF-16 units, fills the background and has FillBlock paint each unit except
 * spaces. A text whose lines are all empty returns false before out is touched.
 */
#include "tools/showpack/render/text_raster.h"

#include <string>
#include <vector>

#include "show/picture_item.h"

namespace {

// x1 and y1 are exclusive; parts outside the buffer are clipped, so callers may pass any
// rectangle.
void FillBlock(PixelBuffer& b, int x0, int y0, int x1, int y1, COLORREF colour) {
  for (int y = y0 < 0 ? 0 : y0; y < y1 && y < b.height; ++y)
    for (int x = x0 < 0 ? 0 : x0; x < x1 && x < b.width; ++x) {
      BYTE* p = b.At(x, y);
      p[0] = GetRValue(colour), p[1] = GetGValue(colour), p[2] = GetBValue(colour);
    }
}

}  // namespace

// The stand-in: the lines as rows of blocks in the text colour, one block per character, about the
// size the font gives.
bool RasteriseText(const PictureItem& pic, const CString& text, COLORREF key, PixelBuffer& out) {
  // A negative height is taken as it is, a positive one loses a fifth for the cell's spacing: -20
  // gives 20, 20 gives 16, 0 gives 13.
  const int height = pic.font.lfHeight < 0 ? -pic.font.lfHeight : pic.font.lfHeight > 0 ? pic.font.lfHeight * 4 / 5 : 13;
  const int lineHeight = height < 1 ? 1 : (height * 23 + 19) / 20;  // about a font's cell height
  const double charWidth = height * 0.55;
  std::vector<std::u16string> lines(1);
  const size_t n = text.GetLength();
  for (size_t i = 0; i < n; ++i) {  // either form: 8-bit or UTF-16
    const WORD c = text.UnitAt(i);
    if (c == '\n') lines.emplace_back();
    else if (!(c == '\r' && i + 1 < n && text.UnitAt(i + 1) == '\n')) lines.back() += (char16_t)c;
  }
  size_t widest = 0;
  for (const std::u16string& l : lines) widest = l.size() > widest ? l.size() : widest;
  if (widest == 0) return false;
  const int w = (int)(widest * charWidth * 1.02) + 1;
  if (!out.Resize(w, lineHeight * (int)lines.size())) return false;
  out.Fill(pic.opaqueText ? pic.backColour : key);
  for (size_t i = 0; i < lines.size(); ++i) {
    const double lineWidth = lines[i].size() * charWidth;
    const int align = pic.textAlign & 3;
    const double left = align == 1 ? (w - lineWidth) / 2 : align == 2 ? w - lineWidth : 0;
    for (size_t k = 0; k < lines[i].size(); ++k) {
      if (lines[i][k] == ' ') continue;
      // The block leaves 12 % free on either side, so neighbours stay apart: with charWidth 11 the
      // first runs from 1 to 9.
      const int x0 = (int)(left + k * charWidth + charWidth * 0.12), x1 = (int)(left + (k + 0.88) * charWidth);
      const int top = (int)(i * lineHeight + lineHeight * 0.2), bottom = (int)(i * lineHeight + lineHeight * 0.8);
      FillBlock(out, x0, top, x1 > x0 ? x1 : x0 + 1, bottom, pic.textColour);
    }
  }
  return true;
}
