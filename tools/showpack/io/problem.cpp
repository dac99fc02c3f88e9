/*
 * Puts problems into words, each form building on the one before: Text, then Line with the file,
 * then Labelled with the severity. FailWith throws the joined lines together with the problems
 * themselves.
 */
#include "tools/showpack/io/problem.h"

#include "tools/showpack/io/errors.h"

std::string Problem::Text() const {
  std::string text = itemText.empty() ? "" : itemText + ": ";
  if (!field.empty()) text += "field \"" + field + "\": ";
  return text + message;
}

std::string Problem::Line() const { return (file.empty() ? "" : file + ": ") + Text(); }

std::string Problem::Labelled() const {
  // Errors and reports get no label.
  return (severity == Severity::kNote ? "note: " : severity == Severity::kWarning ? "warning: " : "") + Line();
}

std::string ProblemReport(const std::vector<Problem>& problems) {
  std::string report;
  for (size_t i = 0; i < problems.size() && i < kMaxReportedProblems; ++i) report += (i ? "\n" : "") + problems[i].Line();
  // With 45 problems, 40 lines are followed by "... and 5 more", headed by the file of the 41st.
  if (problems.size() > kMaxReportedProblems) {
    const std::string& file = problems[kMaxReportedProblems].file;
    report += "\n" + (file.empty() ? "" : file + ": ") + "... and " +
              std::to_string(problems.size() - kMaxReportedProblems) + " more";
  }
  return report;
}

void FailWith(int exitCode, const std::vector<Problem>& problems) {
  ShowpackError e{exitCode, ProblemReport(problems), problems};
  throw e;
}
