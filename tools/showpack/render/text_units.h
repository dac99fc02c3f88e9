// A text of the show as the UTF-16 code units the tools' text drawing takes: an 8-bit text is
// Windows-1252.
#pragma once
#include <string>

class CString;

std::u16string TextCodeUnits(const CString& text);
