// The description's fields for pack-time picture preparation: "upright", "maxSize" and
// "keepMetadata" on a picture, with show-level defaults in the top-level object "pictures".
#pragma once
#include <string>

#include "tools/showpack/prepare/picture_prepare.h"

class FieldReader;

// -1: not given here.
struct PrepareFields {
  int upright = -1, keepMetadata = -1;
  int maxWidth = -1, maxHeight = -1;  // 0, 0: "none"
};

extern const char* const kPrepareFieldNames[3];

// Takes the three fields that are present from r, reporting wrong values.
void ReadPrepareFields(FieldReader& r, PrepareFields& out);
// A picture's settings: its own fields, else the show's, else the defaults (upright, metadata
// out, any size).
PrepareSettings ResolvePrepare(const PrepareFields& picture, const PrepareFields& show);
// "WxH" to a size; false for anything else.
bool ParseMaxSize(const std::string& text, int& w, int& h);
