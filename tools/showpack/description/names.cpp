#include "tools/showpack/description/names.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include <vector>

#include "framework/cstring.h"
#include "tools/showpack/cli/suggest.h"
#include "transitions/effect_ids.h"

namespace {

std::string Normalise(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '-' || c == '_' || c == ' ') continue;
    out += (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

#define TABLE(var, what, ...)                                  \
  const NameEntry var##Entries[] = {__VA_ARGS__};              \
  }                                                            \
  const NameTable var = {var##Entries, (int)(sizeof var##Entries / sizeof var##Entries[0]), what}; \
  namespace {

TABLE(kPlacementModes, "placement mode", {"left", 0}, {"top", 0}, {"centre", 1}, {"center", 1},
      {"middle", 1}, {"right", 2}, {"bottom", 2}, {"random", 3}, {"random-inside", 4},
      {"stored", 5})
TABLE(kStopTests, "stop test", {"greater", 0}, {"less", 1}, {"equal", 2}, {"not-equal", 3},
      {"never", 4})
TABLE(kTextAligns, "text alignment", {"left", 0}, {"centre", 1}, {"center", 1}, {"right", 2})
TABLE(kOrigins, "picture origin", {"file", 1}, {"desktop", 2}, {"wallpaper", 3})
TABLE(kMediaTypes, "media type", {"wav", 0}, {"wave", 0}, {"avi", 1}, {"video", 1}, {"mp3", 2},
      {"none", 3}, {"midi", 4}, {"mid", 4})
TABLE(kPenStyles, "pen style", {"solid", 0}, {"dash", 1}, {"dot", 2}, {"dash-dot", 3},
      {"dash-dot-dot", 4}, {"null", 5}, {"inside-frame", 6})
TABLE(kLinkKeys, "link key", {"none", -1}, {"enter", 0}, {"f12", 1}, {"space", 2}, {"any", 3})
TABLE(kFontWeights, "font weight", {"default", 0}, {"thin", 100}, {"extra-light", 200},
      {"light", 300}, {"normal", 400}, {"regular", 400}, {"medium", 500}, {"semi-bold", 600},
      {"bold", 700}, {"extra-bold", 800}, {"heavy", 900}, {"black", 900})

// Effects 0..2 are drawn directly (plain, tiled, stretched) and share one engine name; they get
// names of their own here. The rest are the engine's names.
NameEntry gEffectEntries[kEffectCount + 2];
int BuildEffects() {
  gEffectEntries[0] = {"plain", 0};
  gEffectEntries[1] = {"tiled", 1};
  gEffectEntries[2] = {"stretched", 2};
  gEffectEntries[3] = {"random", 3};
  int n = 4;
  for (int id = 3; id < kEffectCount; ++id) gEffectEntries[n++] = {EffectName(id), id};
  gEffectEntries[n++] = {"none", 0};
  return n;
}

}  // namespace

const NameTable kEffects = {gEffectEntries, BuildEffects(), "effect"};

bool NameTable::Find(const std::string& name, int32_t& value) const {
  const std::string key = Normalise(name);
  for (int i = 0; i < count; ++i)
    if (entries[i].name && Normalise(entries[i].name) == key) {
      value = entries[i].value;
      return true;
    }
  return false;
}

const char* NameTable::NameOf(int32_t value) const {
  for (int i = 0; i < count; ++i)
    if (entries[i].value == value) return entries[i].name;
  return nullptr;
}

std::string NameTable::List() const {
  std::string out;
  const int shown = count > 12 ? 8 : count;
  for (int i = 0; i < shown; ++i) out += std::string(i ? ", " : "") + "\"" + entries[i].name + "\"";
  if (shown < count)
    out += this == &kEffects ? ", ... ('showpack effect --list' names them all)" : ", ... (see docs/show-format.md)";
  return out;
}

std::string NameTable::Suggest(const std::string& name) const {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back(Normalise(entries[i].name));
  std::vector<std::string> names;
  std::vector<int32_t> values;  // one name per value: a synonym says nothing new
  for (size_t i : NearestNames(Normalise(name), keys, 6)) {
    if (std::find(values.begin(), values.end(), entries[i].value) != values.end()) continue;
    values.push_back(entries[i].value);
    if (names.size() < 3) names.push_back(entries[i].name);
  }
  return DidYouMean(names);
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseColour(const std::string& text, uint32_t& colour) {
  if (text.empty() || text[0] != '#') return false;
  int d[6];
  if (text.size() == 4) {
    for (int i = 0; i < 3; ++i) d[2 * i] = d[2 * i + 1] = HexDigit(text[1 + i]);
  } else if (text.size() == 7) {
    for (int i = 0; i < 6; ++i) d[i] = HexDigit(text[1 + i]);
  } else {
    return false;
  }
  for (int v : d)
    if (v < 0) return false;
  const uint32_t r = d[0] * 16 + d[1], g = d[2] * 16 + d[3], b = d[4] * 16 + d[5];
  colour = r | (g << 8) | (b << 16);
  return true;
}

std::string FormatColour(uint32_t colour) {
  char buf[8];
  snprintf(buf, sizeof buf, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return buf;
}

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes map to the C1 code points of the same
// value, so every byte has a character and every text survives a dump.
static const uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

static uint32_t AnsiToCodePoint(unsigned char c) {
  return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c;
}

static void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += (char)cp;
  } else if (cp < 0x800) {
    out += (char)(0xC0 | (cp >> 6));
    out += (char)(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += (char)(0xE0 | (cp >> 12));
    out += (char)(0x80 | ((cp >> 6) & 0x3F));
    out += (char)(0x80 | (cp & 0x3F));
  } else {
    out += (char)(0xF0 | (cp >> 18));
    out += (char)(0x80 | ((cp >> 12) & 0x3F));
    out += (char)(0x80 | ((cp >> 6) & 0x3F));
    out += (char)(0x80 | (cp & 0x3F));
  }
}

// The character that starts at utf8[i]: its length in bytes (cp its code point), or 0 when no
// well-formed character starts there.
static int DecodeOne(const std::string& utf8, size_t i, uint32_t& cp) {
  const unsigned char c = utf8[i];
  const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + extra >= utf8.size() + (extra ? 0 : 1)) return 0;
  cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char t = utf8[i + k];
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return extra + 1;
}

// The code points of UTF-8 text; false at the first byte that starts no well-formed character.
static bool DecodeUtf8(const std::string& utf8, std::vector<uint32_t>& out) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp;
    const int n = DecodeOne(utf8, i, cp);
    if (!n) return false;
    out.push_back(cp);
    i += n;
  }
  return true;
}

bool WellFormedUtf8(const std::string& text) {
  uint32_t cp;
  for (size_t i = 0, n; i < text.size(); i += n)
    if (!(n = DecodeOne(text, i, cp))) return false;
  return true;
}

std::string ValidUtf8(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp;
    const int n = DecodeOne(text, i, cp);
    if (n) out.append(text, i, n), i += n;
    else out += "\xEF\xBF\xBD", ++i;  // U+FFFD
  }
  return out;
}

static int Cp1252Byte(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return (int)cp;
  for (int k = 0; k < 32; ++k)
    if (kCp1252High[k] == cp) return 0x80 + k;
  return -1;
}

bool Utf8ToText(const std::string& utf8, CString& text, std::string& problem) {
  std::vector<uint32_t> cps;
  if (!DecodeUtf8(utf8, cps)) {
    problem = "is not valid UTF-8";
    return false;
  }
  std::string ansi;
  std::u16string units;
  bool eightBit = true;
  for (uint32_t cp : cps) {
    if (cp == 0) {
      problem = "holds the character U+0000, where the runtime cuts a text";
      return false;
    }
    const int byte = Cp1252Byte(cp);
    eightBit = eightBit && byte >= 0;
    if (eightBit) ansi += (char)byte;
    if (cp < 0x10000) {
      units += (char16_t)cp;
    } else {
      units += (char16_t)(0xD800 + ((cp - 0x10000) >> 10));
      units += (char16_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  if (eightBit) {
    text = CString(ansi.data(), ansi.size());
  } else {
    std::vector<WORD> w(units.begin(), units.end());
    text = CString::FromUnits(w.data(), w.size());
  }
  return true;
}

std::u16string TextUnits(const CString& text) {
  std::u16string out;
  out.reserve(text.GetLength());
  for (size_t i = 0; i < text.GetLength(); ++i)
    out += (char16_t)(text.IsWide() ? text.UnitAt(i) : AnsiToCodePoint((unsigned char)text.UnitAt(i)));
  return out;
}

std::string TextToUtf8(const CString& text) {
  if (!text.IsWide()) return AnsiToUtf8(std::string(text.c_str(), text.GetLength()));
  std::string out;
  const size_t n = text.GetLength();
  for (size_t i = 0; i < n; ++i) {
    const WORD u = text.UnitAt(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && text.UnitAt(i + 1) >= 0xDC00 && text.UnitAt(i + 1) < 0xE000) {
      AppendUtf8(out, 0x10000 + (((uint32_t)u - 0xD800) << 10) + (text.UnitAt(i + 1) - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
    }
  }
  return out;
}

std::string AnsiToUtf8(const std::string& ansi) {
  std::string out;
  for (unsigned char c : ansi) AppendUtf8(out, AnsiToCodePoint(c));
  return out;
}

bool Utf8ToAnsi(const std::string& utf8, std::string& ansi, uint32_t& bad) {
  ansi.clear();
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = utf8[i];
    uint32_t cp;
    int extra;
    if (c < 0x80) cp = c, extra = 0;
    else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, extra = 1;
    else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, extra = 2;
    else cp = c & 0x07, extra = 3;
    if (i + extra >= utf8.size() + (extra ? 0 : 1)) {
      bad = 0xFFFD;
      return false;
    }
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    i += extra + 1;
    int byte = -1;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) byte = (int)cp;
    for (int k = 0; k < 32 && byte < 0; ++k)
      if (kCp1252High[k] == cp) byte = 0x80 + k;
    if (byte < 0) {
      bad = cp;
      return false;
    }
    ansi += (char)byte;
  }
  return true;
}

std::string FormatVersion(float version) {
  char buf[32];
  for (int precision = 1; precision <= 9; ++precision) {
    snprintf(buf, sizeof buf, "%.*g", precision, (double)version);
    if (strtof(buf, nullptr) == version) break;
  }
  std::string text = buf;
  if (text.find_first_of(".en") == std::string::npos) text += ".0";  // "2.0", not "2"
  return text;
}
