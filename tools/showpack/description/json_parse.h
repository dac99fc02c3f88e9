// Parsing a description's JSON text. Every problem of the text (syntax, a number no double can
// hold, ...) becomes a ShowpackError (kExitInvalidShow) naming the place: the line and column, and
// the field's path ("items[3].duration") when the parser was inside a value.
#pragma once
#include <string>

#include "tools/showpack/description/fields.h"

// A description's limits, checked before anything is parsed, so that a hostile text fails with a
// message rather than with the stack or the disk: its size, and how deep its objects and lists nest
// (a show's loops within loops take two levels each).
const size_t kMaxDescriptionBytes = size_t(16) << 20;
const int kMaxDescriptionDepth = 100;

// The depth of the deepest object or list of a JSON text (strings skipped), counted only up to
// limit + 1.
int JsonDepth(const std::string& text, int limit);

// file is used only in messages.
Json ParseDescriptionJson(const std::string& text, const std::string& file);
