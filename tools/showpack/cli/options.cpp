/*
 * Reads a command line against a command's table and makes the usage text from the same rows.
 * ParseOptions checks the spelling and the presence of values and records each option as a pointer
 * to its row plus the raw text; the tables must therefore outlive the ParsedOptions. Numbers,
 * sizes and choices are converted only when a command asks for them, so a malformed one is
 * reported at that call. The lookups go through Last, which makes a repeated option count as last
 * given.
 */
#include "tools/showpack/cli/options.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>

#include "tools/showpack/cli/suggest.h"
#include "tools/showpack/io/errors.h"

namespace {

const CommandOption kHelpOption = {"--help", 'h', nullptr, "this text", false};

bool IsOption(const CommandOption& o) { return o.name[0] == '-'; }

// Every row of the table, the extra ones too.
std::vector<const CommandOption*> Rows(const CommandOptions& table, bool forUsage) {
  std::vector<const CommandOption*> rows;
  for (size_t i = 0; i < table.count; ++i) rows.push_back(&table.options[i]);
  // Parsing takes the extra options in any case; only the usage may leave them out.
  if (!forUsage || table.extraInUsage)
    for (size_t i = 0; i < table.extraCount; ++i) rows.push_back(&table.extra[i]);
  rows.push_back(&kHelpOption);
  return rows;
}

const CommandOption* Find(const CommandOptions& table, const std::string& arg) {
  for (const CommandOption* o : Rows(table, false)) {
    // Operand rows are skipped, so typing their label does not match them.
    if (!IsOption(*o)) continue;
    // Whole names only, without abbreviations. The letter form is exactly two characters, so
    // "-oDIR" is unknown.
    if (arg == o->name || (o->letter && arg.size() == 2 && arg[0] == '-' && arg[1] == o->letter)) return o;
  }
  return nullptr;
}

[[noreturn]] void Unknown(const CommandOptions& table, const std::string& arg) {
  std::vector<std::string> names;
  // Drops all leading dashes, so "--sise" is compared as "sise". An argument of dashes alone
  // becomes the empty string.
  const std::string given = arg.substr(arg.find_first_not_of('-') == std::string::npos ? arg.size() : arg.find_first_not_of('-'));
  // Skipping two characters relies on each option's long name beginning with "--".
  for (const CommandOption* o : Rows(table, false))
    if (IsOption(*o)) names.push_back(o->name + 2);
  std::vector<std::string> near;
  for (size_t i : NearestNames(given, names)) near.push_back("--" + names[i]);
  const std::string hint = DidYouMean(near);
  Fail(kExitUsage, "unknown option " + arg + (hint.empty() ? "" : "; " + hint));
}

// Searches backwards: "--speed 5 --speed 9" yields 9. The pointer is into p.given and is valid
// while that is unchanged.
const ParsedOptions::Given* Last(const ParsedOptions& p, const char* name) {
  for (size_t i = p.given.size(); i-- > 0;)
    if (!strcmp(p.given[i].option->name, name)) return &p.given[i];
  return nullptr;
}

// Gives "-o, --output DIR", "--list" for a switch without a letter, and the bare name for an
// operand.
std::string Label(const CommandOption& o) {
  std::string label = IsOption(o) ? (o.letter ? std::string("-") + o.letter + ", " : std::string()) + o.name : o.name;
  if (IsOption(o) && o.value) label += std::string(" ") + o.value;
  return label;
}

// With %.15g whole limits print without decimals or an exponent: 86400 stays "86400".
std::string Range(double low, double high) {
  char text[64];
  snprintf(text, sizeof text, "from %.15g to %.15g", low, high);
  return text;
}

}  // namespace

ParsedOptions ParseOptions(const CommandOptions& table, int argc, char** argv) {
  ParsedOptions p;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i], value;
    // The empty string and "-" are operands. They may stand between options, but one that begins
    // with '-' cannot be given.
    if (arg.size() < 2 || arg[0] != '-') {
      p.operands.push_back(arg);
      continue;
    }
    const size_t eq = arg.find('=');
    // Only long names are split at '='; "-o=x" stays whole and is then unknown.
    const bool inline_ = arg.compare(0, 2, "--") == 0 && eq != std::string::npos;
    // The value is cut out before arg is shortened. The first '=' decides, so "--title=a=b" has
    // the value "a=b".
    if (inline_) value = arg.substr(eq + 1), arg = arg.substr(0, eq);
    const CommandOption* o = Find(table, arg);
    if (!o) Unknown(table, arg);
    if (!o->value) {
      if (inline_) Fail(kExitUsage, arg + " takes no value");
    } else {
      if (!inline_) {
        if (i + 1 >= argc) Fail(kExitUsage, arg + " needs a value");
        // The next argument is taken whatever it looks like, so "--speed -5" works.
        value = argv[++i];
      }
      if (value.empty() && !o->emptyValue) Fail(kExitUsage, arg + " needs a value");
    }
    p.given.push_back({o, value});
  }
  return p;
}

bool ParsedOptions::Has(const char* name) const { return Last(*this, name) != nullptr; }

std::string ParsedOptions::Value(const char* name, const std::string& fallback) const {
  const Given* g = Last(*this, name);
  return g ? g->value : fallback;
}

long ParsedOptions::Whole(const char* name, long fallback, long low, long high) const {
  const Given* g = Last(*this, name);
  if (!g) return fallback;
  char* end = nullptr;
  errno = 0;
  const long v = strtol(g->value.c_str(), &end, 10);
  // errno catches numbers too big for a long, *end trailing text as in "12x", and the last pointer
  // test a text without digits.
  if (errno || *end || end == g->value.c_str() || v < low || v > high)
    Fail(kExitUsage, std::string(name) + " takes a whole number " + Range(low, high) + ", not \"" + g->value + "\"");
  return v;
}

double ParsedOptions::Number(const char* name, double fallback, double low, double high) const {
  const Given* g = Last(*this, name);
  if (!g) return fallback;
  char* end = nullptr;
  const double v = strtod(g->value.c_str(), &end);
  // Written as a negated range so that "nan", which strtod accepts, fails too: its comparisons are
  // false.
  if (*end || end == g->value.c_str() || !(v >= low && v <= high))
    Fail(kExitUsage, std::string(name) + " takes a number " + Range(low, high) + ", not \"" + g->value + "\"");
  return v;
}

bool ParsedOptions::Size(const char* name, int maxWidth, int maxHeight, int& w, int& h) const {
  const Given* g = Last(*this, name);
  if (!g) return false;
  int a, b;
  char extra;
  // The %c catches trailing text: "320x240" converts two items, "320x240p" three and "320" one. w
  // and h are assigned only after the checks pass.
  if (sscanf(g->value.c_str(), "%dx%d%c", &a, &b, &extra) != 2 || a < 1 || b < 1 || a > maxWidth || b > maxHeight)
    Fail(kExitUsage, std::string(name) + " takes WxH from 1x1 to " + std::to_string(maxWidth) + "x" +
                         std::to_string(maxHeight) + ", not \"" + g->value + "\"");
  w = a, h = b;
  return true;
}

std::string ParsedOptions::Choice(const char* name, const std::vector<std::string>& names,
                                  const std::string& fallback) const {
  const Given* g = Last(*this, name);
  if (!g) return fallback;
  // Only the given text is lowered, so the names passed in must be lower case. The list for the
  // message grows during the search: "name or date", or with three names "a, b or c".
  std::string lower = g->value, list;
  for (char& c : lower) c = (char)tolower((unsigned char)c);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == lower) return names[i];
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  }
  Fail(kExitUsage, std::string(name) + " is " + list + ", not \"" + g->value + "\"");
}

std::string OptionUsage(const CommandOptions& table) {
  const std::vector<const CommandOption*> rows = Rows(table, true);
  size_t width = 0;
  for (const CommandOption* o : rows) width = std::max(width, Label(*o).size());
  std::string text = table.head;
  for (const CommandOption* o : rows) {
    const std::string label = Label(*o);
    text += "  " + label + std::string(width - label.size() + 2, ' ');
    for (const char* h = o->help; *h; ++h) {
      text += *h;
      // Two spaces of indent, the label column and two of gap make width + 4, where the help text
      // begins.
      if (*h == '\n') text += std::string(width + 4, ' ');
    }
    text += '\n';
  }
  return text + table.tail;
}

// Each text is made once, when the table of commands is built (before main), and kept.
const char* OptionUsageText(const CommandOptions& table) {
  // Never deleted, so the pointers handed out stay good even while other statics are destroyed.
  // Map entries do not move when more are added, and a static inside the function is ready even
  // for calls made before main.
  static std::map<const CommandOptions*, std::string>* texts = new std::map<const CommandOptions*, std::string>;
  std::string& text = (*texts)[&table];
  if (text.empty()) text = OptionUsage(table);
  return text.c_str();
}
