// Parsing a description's JSON text. Every problem of the text (syntax, a number no double can
// hold, ...) becomes a ShowpackError (kExitInvalidShow) naming the place: the line and column, and
// the field's path ("items[3].duration") when the parser was inside a value.
#pragma once
#include <string>

#include "tools/showpack/description/fields.h"

// file is used only in messages.
Json ParseDescriptionJson(const std::string& text, const std::string& file);
