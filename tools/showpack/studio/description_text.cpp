/*
 * Lays a JSON value out as indented text and boils a text down to 16 hex digits. The layout is
 * recursive: a value is first dumped compactly to measure it, then written on one line or spread
 * with one item a line. Items keep the order in which the ordered JSON object holds them.
 */
#include "tools/showpack/studio/description_text.h"

#include <stdint.h>

namespace {

const size_t kOneLine = 120;  // an object or list this long or shorter stays on one line

void Write(const nlohmann::ordered_json& v, int depth, std::string& out) {
  const std::string flat = v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // The indentation counts towards the limit. An item is at least two characters shorter than its
  // container and one level (two spaces) deeper, so inside a one-line container nothing is spread
  // again.
  if (!v.is_structured() || v.empty() || flat.size() + (size_t)depth * 2 <= kOneLine) {
    // One line, with a space after each ',' and ':' between items.
    if (!v.is_structured()) return void(out += flat);
    const bool object = v.is_object();
    out += object ? "{" : "[";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it, first = false) {
      if (!first) out += ", ";
      if (object) out += nlohmann::ordered_json(it.key()).dump() + ": ";
      Write(*it, depth + 1, out);
    }
    out += object ? "}" : "]";
    return;
  }
  const bool object = v.is_object();
  const std::string indent((size_t)(depth + 1) * 2, ' ');
  out += object ? "{\n" : "[\n";
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it, first = false) {
    if (!first) out += ",\n";
    out += indent;
    if (object) out += nlohmann::ordered_json(it.key()).dump() + ": ";
    Write(*it, depth + 1, out);
  }
  out += "\n" + std::string((size_t)depth * 2, ' ') + (object ? "}" : "]");
}

}  // namespace

std::string FormatDescription(const nlohmann::ordered_json& description) {
  std::string out;
  Write(description, 0, out);
  return out + "\n";
}

std::string TextRevision(const std::string& text) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  char hex[17];
  // Filled from the last digit back, so leading zeros stay and the length is fixed at 16.
  for (int i = 15; i >= 0; --i, h >>= 4) hex[i] = "0123456789abcdef"[h & 15];
  hex[16] = 0;
  return hex;
}
