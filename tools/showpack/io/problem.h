// What showpack finds in a show, as a value: how grave it is, the file, the item and the field it
// concerns, and the message. Every part of the tool reports in these; the command line prints them
// as lines, the studio sends them to its page as they are.
#pragma once
#include <string>
#include <vector>

enum class Severity {
  kReport,   // what was done ("pictures made ready: ..."): the command line prints it on its output
  kNote,     // something mended on the way: "note: ..." on the output
  kWarning,  // an unusual value stored as it is: "warning: ..." on the error stream
  kError,    // the show cannot be built as it is
};

struct Problem {
  Severity severity = Severity::kError;
  std::string file;      // the description (or another file) the line names first; "" for none
  std::string item;      // where the item stands in the description: "items[3].items[1]"; "" for none
  std::string itemText;  // how messages name the item: "item 4 "Sunset" (show, at items[3].items[1])"
  std::string field;     // "effect", "font.height", "raw.reserved"; "" for the item or show as a whole
  std::string message;   // what is wrong, or what was done

  // 'item 4 "Sunset" (show, at items[3]): field "effect": unknown effect ...', without the file.
  std::string Text() const;
  // The line as the command line prints it after "showpack: " (and "note: " or "warning: "): the
  // file, then Text().
  std::string Line() const;
  // Line() after "note: " or "warning: " for those.
  std::string Labelled() const;
};

// The lines of the problems for one message, at most kMaxReportedProblems of them and then how many
// more there are.
std::string ProblemReport(const std::vector<Problem>& problems);
const size_t kMaxReportedProblems = 40;

// Throws ShowpackError carrying the problems and their report as its message.
[[noreturn]] void FailWith(int exitCode, const std::vector<Problem>& problems);
