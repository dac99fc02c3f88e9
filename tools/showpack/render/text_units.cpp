#include "tools/showpack/render/text_units.h"

#include "framework/cstring.h"
#include "tools/showpack/description/names.h"

// Either form of a stored text: 8-bit through Windows-1252, UTF-16 as it is.
std::u16string TextCodeUnits(const CString& text) { return TextUnits(text); }
