/*
 * Loads a description and reduces the problems found to the errors, each with its item's place,
 * for the page to show.
 */
#include "tools/showpack/studio/studio_problems.h"

#include "tools/showpack/api/showpack.h"

std::vector<ShowProblem> ShowProblems(const std::vector<Problem>& problems, const std::string& path) {
  std::vector<ShowProblem> out;
  // Milder severities are dropped, so an empty list means no errors.
  for (const Problem& p : problems)
    if (p.severity == Severity::kError) out.push_back({p.item, p.file == path ? p.Text() : p.Line()});
  return out;
}

std::vector<ShowProblem> FindShowProblems(const std::string& path) {
  std::unique_ptr<showpack::Show> show;
  return ShowProblems(showpack::LoadDescription(path, showpack::LoadSettings(), show).problems, path);
}
