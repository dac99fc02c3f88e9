#include "tools/showpack/studio/description_text.h"

#include <stdint.h>
#include <string.h>

#include <vector>

namespace {

using Json = nlohmann::ordered_json;

const size_t kOneLine = 120;  // an object or list this long or shorter stays on one line

// oneLine: on one line whatever its length.
void Write(const nlohmann::ordered_json& v, int depth, std::string& out, bool oneLine = false) {
  const std::string flat = v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (!v.is_structured() || v.empty() || oneLine || flat.size() + (size_t)depth * 2 <= kOneLine) {
    // One line, with a space after each ',' and ':' between items.
    if (!v.is_structured()) return void(out += flat);
    const bool object = v.is_object();
    out += object ? "{" : "[";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it, first = false) {
      if (!first) out += ", ";
      if (object) out += nlohmann::ordered_json(it.key()).dump() + ": ";
      Write(*it, depth + 1, out, true);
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

// Where each value of a description's text lies: the spans of a valid JSON text, in the shape of
// its value (members of an object in text order, elements of an array).
struct Span {
  size_t begin = 0, end = 0;
  std::vector<std::pair<std::string, Span>> members;
  std::vector<Span> elements;
  std::vector<std::string> gaps;  // the blank before each member or element (after '{', '[' or ',')
  std::string closing;            // the blank before '}' or ']'
};

class SpanScanner {
 public:
  explicit SpanScanner(const std::string& text) : t_(text) {}
  bool Value(Span& span, int depth = 0) {
    if (depth > 200) return false;  // deeper than any description the reader takes
    Blank();
    span.begin = at_;
    if (at_ >= t_.size()) return false;
    const char c = t_[at_];
    if (c == '{' || c == '[') {
      ++at_;
      span.gaps.push_back(Blank());
      const char close = c == '{' ? '}' : ']';
      if (at_ < t_.size() && t_[at_] == close) return span.gaps.clear(), span.end = ++at_, true;
      for (;;) {
        if (c == '{') {
          const size_t keyBegin = at_;
          if (!String()) return false;
          const Json key = Json::parse(t_.substr(keyBegin, at_ - keyBegin), nullptr, false);
          Blank();
          if (at_ >= t_.size() || t_[at_++] != ':' || !key.is_string()) return false;
          span.members.emplace_back(key.get<std::string>(), Span());
          if (!Value(span.members.back().second, depth + 1)) return false;
        } else {
          span.elements.emplace_back();
          if (!Value(span.elements.back(), depth + 1)) return false;
        }
        const std::string blank = Blank();
        if (at_ >= t_.size()) return false;
        if (t_[at_] == ',') {
          ++at_;
          span.gaps.push_back(Blank());
          continue;
        }
        if (t_[at_] != close) return false;
        span.closing = blank;
        return span.end = ++at_, true;
      }
    }
    if (c == '"') {
      if (!String()) return false;
    } else {
      while (at_ < t_.size() && !strchr(",]} \t\r\n", t_[at_])) ++at_;
    }
    span.end = at_;
    return span.end > span.begin;
  }

 private:
  std::string Blank() {
    const size_t from = at_;
    while (at_ < t_.size() && strchr(" \t\r\n", t_[at_])) ++at_;
    return t_.substr(from, at_ - from);
  }
  bool String() {
    if (at_ >= t_.size() || t_[at_] != '"') return false;
    for (++at_; at_ < t_.size(); ++at_) {
      if (t_[at_] == '\\') ++at_;
      else if (t_[at_] == '"') return ++at_, true;
    }
    return false;
  }
  const std::string& t_;
  size_t at_ = 0;
};

// The old text's layout carried over to a changed value: a value equal to the one it replaces is
// written as it was; an object or list that changed keeps its one-line or spread form, its
// indentation and its members' order, and only what changed is laid out anew.
class LayoutKeeper {
 public:
  explicit LayoutKeeper(const std::string& old) : old_(old) {}

  void Write(const Json& now, const Json* was, const Span* span, int depth, bool oneLine, std::string& out) {
    if (was && span && now == *was) return void(out += old_.substr(span->begin, span->end - span->begin));
    const bool sameKind = was && span && now.is_structured() && now.type() == was->type() && !now.empty();
    if (!sameKind) {
      // new here: one line when its neighbours are on one line and it is no longer than a line
      if (oneLine && now.is_structured()) {
        std::string line;
        ::Write(now, depth, line, true);
        if (line.size() <= kLongestKeptLine) return void(out += line);
      }
      return ::Write(now, depth, out);
    }
    const bool object = now.is_object();
    if (span->gaps.empty()) return ::Write(now, depth, out);  // it was empty: nothing to follow
    const bool childrenOneLine = ChildrenOnOneLine(*span);
    out += object ? "{" : "[";
    size_t index = 0;
    std::vector<bool> used(span->elements.size(), false);
    for (auto it = now.begin(); it != now.end(); ++it, ++index) {
      if (index) out += ",";
      out += Gap(*span, index);
      const Json* before = nullptr;
      const Span* where = nullptr;
      if (object) {
        out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
        auto found = was->find(it.key());
        if (found != was->end())
          for (const auto& m : span->members)
            if (m.first == it.key()) before = &*found, where = &m.second;
      } else {
        // an element as it was, wherever it stood, else the one at its place as the pattern
        for (size_t k = 0; k < span->elements.size() && k < was->size() && !before; ++k)
          if (!used[k] && (*was)[k] == *it) before = &(*was)[k], where = &span->elements[k], used[k] = true;
        if (!before && index < span->elements.size() && index < was->size() && !used[index])
          before = &(*was)[index], where = &span->elements[index];
      }
      Write(*it, before, where, depth + 1, childrenOneLine, out);
    }
    out += span->closing + (object ? "}" : "]");
  }

 private:
  static const size_t kLongestKeptLine = 200;

  // The blank before member index: its own, else that of the last one after the first (the first
  // follows the bracket, the others a comma).
  static std::string Gap(const Span& span, size_t index) {
    if (index < span.gaps.size()) return span.gaps[index];
    if (span.gaps.size() > 1) return span.gaps.back();
    const std::string& only = span.gaps[0];
    return only.empty() ? " " : only;
  }
  bool ChildrenOnOneLine(const Span& span) const {
    size_t lines = 0, count = 0;
    auto look = [&](const Span& s) {
      if (s.end - s.begin < 2 || (old_[s.begin] != '{' && old_[s.begin] != '[')) return;
      ++count;
      lines += old_.find('\n', s.begin) < s.end;
    };
    for (const auto& m : span.members) look(m.second);
    for (const Span& e : span.elements) look(e);
    return count > 0 && lines == 0;
  }

  const std::string& old_;
};

}  // namespace

std::string FormatDescription(const nlohmann::ordered_json& description) {
  std::string out;
  Write(description, 0, out);
  return out + "\n";
}

std::string FormatDescription(const nlohmann::ordered_json& description, const std::string& previous) {
  const Json was = Json::parse(previous, nullptr, false);
  Span span;
  SpanScanner scanner(previous);
  if (was.is_discarded() || !scanner.Value(span)) return FormatDescription(description);
  std::string out;
  LayoutKeeper(previous).Write(description, &was, &span, 0, false, out);
  // the text must read back as the description, whatever the old one held
  if (Json::parse(out, nullptr, false) != description) return FormatDescription(description);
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
