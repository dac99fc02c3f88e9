#include "tools/showpack/studio/studio_problems.h"

#include "show/registry.h"
#include "tools/showpack/description/description.h"
#include "tools/showpack/io/errors.h"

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

std::vector<ShowProblem> FindShowProblems(const std::string& path) {
  ItemRegistry registry;
  ShowDescription show;
  try {
    ReadDescription(path, show);
  } catch (const ShowpackError& e) {
    return SplitProblems(e.message, path);
  }
  return {};
}
