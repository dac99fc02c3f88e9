/*
 * Reads typed values out of one JSON object and gathers problems in a list instead of stopping at
 * the first. The typed readers fetch their key through Take, which also notes it; RejectUnknown
 * compares the object's keys with those notes, so it has to run after the reads. An absent key
 * leaves the caller's variable alone and counts as success, which is how defaults survive. Values
 * that cannot be stored become errors, while storable but unusual ones go through Warn and are
 * kept.
 */
#include "tools/showpack/description/fields.h"

#include <algorithm>

#include "tools/showpack/description/names.h"

FieldReader::FieldReader(const Json& object, const ItemContext& context, std::vector<Problem>& errors,
                         std::string prefix, std::vector<Problem>* warnings)
    : object_(object), context_(context), errors_(errors), prefix_(std::move(prefix)), warnings_(warnings) {}

// The nested reader shares the error and warning lists but starts with no taken keys, so it needs
// its own RejectUnknown. The prefix grows with the depth: "height" inside "font" is reported as
// "font.height".
FieldReader FieldReader::Nested(const Json& object, const std::string& name) const {
  return FieldReader(object, context_, errors_, prefix_ + name + ".", warnings_);
}

// The key counts as taken even if its value later proves wrong, so a bad value is not reported a
// second time as an unknown field.
const Json* FieldReader::Take(const char* key) {
  auto it = object_.find(key);
  if (it == object_.end()) return nullptr;
  taken_.push_back(key);
  return &*it;
}

void FieldReader::Error(const std::string& field, const std::string& message) {
  errors_.push_back(context_.MakeProblem(Severity::kError, prefix_ + field, message));
}

// Without a warnings list the same message becomes an error. The callers store the value and
// return true either way, so true does not mean that nothing was reported.
void FieldReader::Warn(const std::string& field, const std::string& message) {
  if (warnings_) warnings_->push_back(context_.MakeProblem(Severity::kWarning, prefix_ + field, message));
  else errors_.push_back(context_.MakeProblem(Severity::kError, prefix_ + field, message));
}

static bool WholeNumber(const Json& v, int64_t low, int64_t high, int64_t& out) {
  // Unsigned is tested first because is_number_integer is true for unsigned numbers too, and one
  // above INT64_MAX would turn negative in an int64_t. Fractions and booleans fall through to
  // false.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > (uint64_t)INT64_MAX) return false;
    out = (int64_t)u;
  } else if (v.is_number_integer()) {
    out = v.get<int64_t>();
  } else {
    return false;
  }
  return out >= low && out <= high;
}

static std::string RangeText(int64_t low, int64_t high) {
  if (low == INT32_MIN && high == INT32_MAX) return "a whole 32-bit number";
  if (high == INT32_MAX) return "a whole number, at least " + std::to_string(low);
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// Two limits apply: a number outside 32 bits is an error and leaves out untouched, while one
// outside low to high is stored with a warning. With low 0, -5 is kept as -5.
bool FieldReader::Int(const char* key, int32_t& out, int64_t low, int64_t high) {
  const Json* v = Take(key);
  if (!v) return true;
  int64_t n;
  if (!WholeNumber(*v, INT32_MIN, INT32_MAX, n)) {
    Error(key, v->dump() + (v->is_number() ? " is out of range: use " : " is not a number: use ") +
                   RangeText(low, high));
    return false;
  }
  if (n < low || n > high) Warn(key, v->dump() + " is unusual here (" + RangeText(low, high) + " is usual); stored as it is");
  out = (int32_t)n;
  return true;
}

bool FieldReader::Bool(const char* key, int32_t& out) {
  const Json* v = Take(key);
  if (!v) return true;
  int64_t n;
  if (v->is_boolean()) {
    out = v->get<bool>() ? 1 : 0;
  } else if (WholeNumber(*v, INT32_MIN, INT32_MAX, n)) {
    out = (int32_t)n;  // the stored number itself, for shows that use other values than 0 and 1
  } else {
    Error(key, v->dump() + " is not true or false");
    return false;
  }
  return true;
}

bool FieldReader::Enum(const char* key, int32_t& out, const NameTable& names, int64_t low, int64_t high) {
  const Json* v = Take(key);
  if (!v) return true;
  int64_t n;
  if (v->is_string()) {
    int32_t value;
    if (names.Find(v->get<std::string>(), value)) {
      out = value;
      return true;
    }
    const std::string hint = names.Suggest(v->get<std::string>());
    Error(key, "unknown " + std::string(names.what) + " " + v->dump() + "; " + (hint.empty() ? "" : hint + " ") +
                   "use one of " + names.List() + " or its number");
    return false;
  }
  if (!WholeNumber(*v, INT32_MIN, INT32_MAX, n)) {
    Error(key, v->dump() + " is not a valid " + names.what + ": use a name (" + names.List() + ") or " +
                   RangeText(low, high));
    return false;
  }
  if (n < low || n > high)
    Warn(key, v->dump() + " is not a valid " + names.what + " (" + RangeText(low, high) + "); stored as it is");
  out = (int32_t)n;
  return true;
}

// A string that does not parse falls through to WholeNumber, which refuses strings, so both
// failures end in the one error below.
bool FieldReader::Colour(const char* key, COLORREF& out) {
  const Json* v = Take(key);
  if (!v) return true;
  uint32_t c;
  int64_t n;
  if (v->is_string() && ParseColour(v->get<std::string>(), c)) {
    out = c;
    return true;
  }
  if (WholeNumber(*v, 0, UINT32_MAX, n)) {
    out = (COLORREF)n;  // a Windows colour value 0x00BBGGRR
    return true;
  }
  Error(key, v->dump() + " is not a colour: write \"#rrggbb\"");
  return false;
}

bool FieldReader::Text(const char* key, CString& out, size_t maxBytes) {
  const Json* v = Take(key);
  if (!v) return true;
  if (!v->is_string()) {
    Error(key, v->dump() + " is not a text (write it in double quotes)");
    return false;
  }
  // Converted into a local first, so that a text that fails or is too long leaves out as it was.
  CString text;
  std::string problem;
  if (!Utf8ToText(v->get<std::string>(), text, problem)) {
    Error(key, problem);
    return false;
  }
  if (text.GetLength() > maxBytes) {
    Error(key, "is longer than " + std::to_string(maxBytes) + " characters");
    return false;
  }
  out = static_cast<CString&&>(text);
  return true;
}

bool FieldReader::ByteField(const char* key, BYTE& out) {
  const Json* v = Take(key);
  if (!v) return true;
  int64_t n;
  if (v->is_boolean()) {
    out = v->get<bool>() ? 1 : 0;
  } else if (WholeNumber(*v, 0, 255, n)) {
    out = (BYTE)n;
  } else {
    Error(key, v->dump() + " is out of range: use true, false or a whole number from 0 to 255");
    return false;
  }
  return true;
}

// Edit distance, for "did you mean" hints.
static size_t Distance(const std::string& a, const std::string& b) {
  // One row of the edit-distance table is enough: before pass i, row[j] is the distance from the
  // first i - 1 letters of a to the first j letters of b. Case costs nothing.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the upper-left cell, which the inner loop overwrites before the next column needs it.
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      const bool same = tolower((unsigned char)a[i - 1]) == tolower((unsigned char)b[j - 1]);
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

std::string NearestName(const std::string& key, const std::vector<std::string>& known) {
  std::string best;
  // The test below is strict, so a hint is at most two edits away: "colr" finds "colour". On a tie
  // the earlier name stays.
  size_t bestDistance = 3;  // more edits than this is no longer a typo
  for (const std::string& k : known) {
    const size_t d = Distance(key, k);
    if (d < bestDistance || (d == 0 && best.empty())) bestDistance = d, best = k;
  }
  return best;
}

void FieldReader::RejectUnknown(const std::vector<std::string>& known) {
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(taken_.begin(), taken_.end(), key) != taken_.end()) continue;
    if (key == "comment") continue;  // for the author; never stored
    std::string msg = "unknown field";
    const std::string hint = NearestName(key, known);
    if (!hint.empty()) msg += " (did you mean \"" + hint + "\"?)";
    else msg += " for a " + context_.kindName;
    Error(key, msg);
  }
}
