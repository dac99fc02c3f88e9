// The friendly names of the stored numbers (placement modes, stop tests, effects, alignments, media
// types, ...), colours as "#rrggbb", and the text code page of the payload (Windows-1252) against
// the UTF-8 of JSON.
#pragma once
#include <stdint.h>

#include <string>

struct NameEntry {
  const char* name;
  int32_t value;
};

// A table of names for one field. The first name of a value is the one a dump writes; the others
// are accepted synonyms. Matching ignores case, '-', '_' and spaces.
struct NameTable {
  const NameEntry* entries;
  int count;
  const char* what;  // for messages: "placement mode", "effect", ...
  bool Find(const std::string& name, int32_t& value) const;
  const char* NameOf(int32_t value) const;  // nullptr when the value has no name
  std::string List() const;                 // the names a user may write, for messages
  // "did you mean ...?" with the names nearest to one that Find did not take, or "".
  std::string Suggest(const std::string& name) const;
};

extern const NameTable kPlacementModes;
extern const NameTable kStopTests;
extern const NameTable kEffects;
extern const NameTable kTextAligns;
extern const NameTable kOrigins;
extern const NameTable kMediaTypes;
extern const NameTable kPenStyles;
extern const NameTable kLinkKeys;
extern const NameTable kFontWeights;

// "#rrggbb" (or "#rgb") to a Windows colour value 0x00BBGGRR; false for anything else.
bool ParseColour(const std::string& text, uint32_t& colour);
std::string FormatColour(uint32_t colour);  // "#rrggbb"; only for values below 0x01000000

// UTF-8 to Windows-1252; false (with the offending code point) when a character has no byte there.
bool Utf8ToAnsi(const std::string& utf8, std::string& ansi, uint32_t& badCodePoint);
std::string AnsiToUtf8(const std::string& ansi);

class CString;
// A text of a description as a show stores it: in Windows-1252 when every character is there (so a
// show that needs nothing more keeps its bytes), otherwise in UTF-16. False, with a reason, for text
// that is no UTF-8 or that holds U+0000 (the runtime cuts a text there).
bool Utf8ToText(const std::string& utf8, CString& text, std::string& problem);
// A stored text (either form) as UTF-8; a unit that is half of no pair becomes U+FFFD.
std::string TextToUtf8(const CString& text);
// Whether bytes are well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF (a
// description or a request's address can hold nothing else); the text with every
// byte that is not part of a well-formed character shown as U+FFFD, for messages.
bool WellFormedUtf8(const std::string& text);
std::string ValidUtf8(const std::string& text);
// A stored text as the UTF-16 units it shows (the 8-bit form through Windows-1252).
std::u16string TextUnits(const CString& text);

// The shortest decimal that reads back as the same float32 ("2.05", "4.5").
std::string FormatVersion(float version);
