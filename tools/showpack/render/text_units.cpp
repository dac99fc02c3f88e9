#include "tools/showpack/render/text_units.h"

#include "framework/cstring.h"
#include "tools/showpack/description/names.h"

std::u16string TextCodeUnits(const CString& text) {
  const std::string utf8 = AnsiToUtf8(std::string(text.c_str(), text.GetLength()));
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = (unsigned char)utf8[i];
    uint32_t c = b;
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (more) c = b & (0x3F >> more);
    ++i;
    for (; more > 0 && i < utf8.size(); --more, ++i) c = (c << 6) | ((unsigned char)utf8[i] & 0x3F);
    if (c >= 0x10000) {
      out += (char16_t)(0xD800 + ((c - 0x10000) >> 10));
      out += (char16_t)(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += (char16_t)c;
    }
  }
  return out;
}
