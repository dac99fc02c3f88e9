/*
 * Reads the picture preparation fields of a description and settles which value counts.
 * ReadPrepareFields fills one PrepareFields, where -1 stays for what was not given, and
 * ResolvePrepare lays a picture's fields over the show's.
 */
#include "tools/showpack/prepare/prepare_fields.h"

#include <stdio.h>

#include "tools/showpack/description/fields.h"

const char* const kPrepareFieldNames[3] = {"upright", "maxSize", "keepMetadata"};

bool ParseMaxSize(const std::string& text, int& w, int& h) {
  char extra;
  // The %c catches leftovers: "3840x2160" converts two values, "3840x2160p" three and fails. w and
  // h may be overwritten even when the result is false.
  return sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) == 2 && w >= 1 && h >= 1 && w <= 32767 && h <= 32767;
}

void ReadPrepareFields(FieldReader& r, PrepareFields& out) {
  int32_t flag = -1;
  if (r.Bool("upright", flag) && flag != -1) out.upright = flag != 0;
  flag = -1;
  if (r.Bool("keepMetadata", flag) && flag != -1) out.keepMetadata = flag != 0;
  if (const Json* v = r.Take("maxSize")) {
    int w, h;
    if (v->is_null()) out.maxWidth = out.maxHeight = 0;
    else if (v->is_string() && ParseMaxSize(v->get<std::string>(), w, h)) out.maxWidth = w, out.maxHeight = h;
    else r.Error("maxSize", v->dump() + " is not a size: write \"WxH\" such as \"3840x2160\", or null for any size");
  }
}

PrepareSettings ResolvePrepare(const PrepareFields& p, const PrepareFields& s) {
  PrepareSettings out;
  out.upright = p.upright >= 0 ? p.upright != 0 : s.upright >= 0 ? s.upright != 0 : true;
  out.keepMetadata = p.keepMetadata >= 0 ? p.keepMetadata != 0 : s.keepMetadata >= 0 ? s.keepMetadata != 0 : false;
  // Width and height are taken as a pair from one side. A picture's null is 0, not -1, so it lifts
  // the show's limit.
  const PrepareFields& size = p.maxWidth >= 0 ? p : s;
  if (size.maxWidth > 0) out.maxWidth = size.maxWidth, out.maxHeight = size.maxHeight;
  return out;
}
