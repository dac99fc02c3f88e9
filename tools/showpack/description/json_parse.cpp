#include "tools/showpack/description/json_parse.h"

#include <vector>

#include "tools/showpack/io/errors.h"

namespace {

// Follows the parse only to know where it is: the path of keys and list positions down to the
// value being read, and the parser's own message when it stops.
class PathTracker : public nlohmann::json_sax<Json> {
 public:
  std::string path() const {
    std::string p;
    for (const Level& l : levels_) {
      if (l.list) p += "[" + std::to_string(l.index) + "]";
      else if (!l.key.empty()) p += (p.empty() ? "" : ".") + l.key;
    }
    return p;
  }
  std::string message;
  int id = 0;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    levels_.push_back({false, 0, ""});
    return true;
  }
  bool key(string_t& k) override {
    levels_.back().key = k;
    return true;
  }
  bool end_object() override { return End(); }
  bool start_array(std::size_t) override {
    levels_.push_back({true, 0, ""});
    return true;
  }
  bool end_array() override { return End(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
    message = e.what();
    id = e.id;
    return false;
  }

 private:
  struct Level {
    bool list;
    size_t index;
    std::string key;
  };
  bool Value() {
    if (!levels_.empty() && levels_.back().list) ++levels_.back().index;
    return true;
  }
  bool End() {
    levels_.pop_back();
    return Value();
  }
  std::vector<Level> levels_;
};

// nlohmann's messages begin with "[json.exception.KIND.ID] ".
std::string WithoutPrefix(const std::string& what) {
  const size_t cut = what.find("] ");
  return cut == std::string::npos ? what : what.substr(cut + 2);
}

}  // namespace

int JsonDepth(const std::string& text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

Json ParseDescriptionJson(const std::string& text, const std::string& file) {
  if (text.size() > kMaxDescriptionBytes)
    Fail(kExitInvalidShow, file + ": larger than " + std::to_string(kMaxDescriptionBytes >> 20) +
                               " MB, the most a show description may be");
  if (JsonDepth(text, kMaxDescriptionDepth) > kMaxDescriptionDepth)
    Fail(kExitInvalidShow, file + ": its lists and objects nest deeper than " + std::to_string(kMaxDescriptionDepth) +
                               " levels, the most a show description may");
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::exception& first) {
    PathTracker tracker;
    Json::sax_parse(text, &tracker);
    const std::string what = WithoutPrefix(tracker.message.empty() ? first.what() : tracker.message);
    const std::string where = tracker.path();
    Problem p;
    p.file = file;
    if (tracker.id == 406) {  // a number beyond what a double holds, such as 1e400
      if (where.empty()) p.message = "a value: " + what + ": no show value is that large";
      else p.field = where, p.message = what + ": no show value is that large";
    } else {
      p.message = "not valid JSON: " + what + (where.empty() ? "" : " (in \"" + where + "\")");
    }
    FailWith(kExitInvalidShow, {p});
  }
}
