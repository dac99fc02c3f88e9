#include "tools/showpack/studio/studio_problems.h"

#include "tools/showpack/api/showpack.h"

namespace {

// "... (show, at items[3].items[1]) ..." -> "items[3].items[1]"
std::string LocationIn(const std::string& line) {
  const size_t at = line.find("at items[");
  if (at == std::string::npos) return "";
  size_t end = at + 3;
  while (end < line.size() && line.compare(end, 6, "items[") == 0) {
    const size_t close = line.find(']', end);
    if (close == std::string::npos) break;
    end = close + 1;
    if (end < line.size() && line[end] == '.' && line.compare(end + 1, 6, "items[") == 0) ++end;
  }
  return line.substr(at + 3, end - at - 3);
}

}  // namespace

std::vector<ShowProblem> SplitProblems(const std::string& report, const std::string& path) {
  std::vector<ShowProblem> problems;
  size_t start = 0;
  while (start <= report.size()) {
    size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(start, end - start);
    start = end + 1;
    if (line.compare(0, path.size() + 2, path + ": ") == 0) line = line.substr(path.size() + 2);
    if (!line.empty()) problems.push_back({LocationIn(line), line});
  }
  return problems;
}

std::vector<ShowProblem> ShowProblems(const std::vector<Problem>& problems, const std::string& path) {
  std::vector<ShowProblem> out;
  for (const Problem& p : problems)
    if (p.severity == Severity::kError) out.push_back({p.item, p.file == path ? p.Text() : p.Line()});
  return out;
}

std::vector<ShowProblem> FindShowProblems(const std::string& path) {
  std::unique_ptr<showpack::Show> show;
  return ShowProblems(showpack::LoadDescription(path, showpack::LoadSettings(), show).problems, path);
}
