/*
 * Finds the candidates that a mistyped name probably meant and words them as a question.
 * NearestNames scores candidates with EditDistance, sorts the close ones by rank and hands back
 * indexes, which the caller turns into names before DidYouMean quotes them. Plain containment is
 * tried last and only fills the places left.
 */
#include "tools/showpack/cli/suggest.h"

#include <algorithm>

namespace {

// Optimal string alignment distance.
size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i characters of a and the first j of b, so row and
  // column 0 are pure insertions or deletions.
  const size_t n = a.size(), m = b.size();
  std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
  for (size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (size_t i = 1; i <= n; ++i)
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Swapped neighbours cost one edit instead of two substitutions: "ab" against "ba" gives 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

}  // namespace

std::vector<size_t> NearestNames(const std::string& given, const std::vector<std::string>& candidates,
                                 size_t most) {
  // A slip is at most one edit in three characters of what was typed (at least one).
  const size_t allowed = std::max<size_t>(1, given.size() / 3);
  std::vector<std::pair<size_t, size_t>> close;  // distance, index
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string& c = candidates[i];
    const size_t d = EditDistance(given, c);
    // Distance 0 is the given name itself, which is no suggestion.
    if (d > 0 && d <= allowed) {
      close.push_back({d, i});
      continue;
    }
    // the start of a longer name, typed with one slip ("strech" for "stretched"), ranks after
    if (given.size() >= 4 && c.size() > given.size()) {
      size_t best = d;
      for (size_t len = given.size() - 1; len <= given.size() + 1 && len <= c.size(); ++len)
        best = std::min(best, EditDistance(given, c.substr(0, len)));
      // Ranking above allowed keeps these behind whole names: "strech" allows 2, and "stretch"
      // from "stretched" is one edit away, so it ranks 4.
      if (best <= 1) close.push_back({allowed + 1 + best, i});
    }
  }
  std::stable_sort(close.begin(), close.end(),
                   [](const std::pair<size_t, size_t>& x, const std::pair<size_t, size_t>& y) { return x.first < y.first; });
  std::vector<size_t> out;
  for (const auto& c : close)
    if (out.size() < most) out.push_back(c.second);
  if (given.size() >= 3)
    for (size_t i = 0; i < candidates.size() && out.size() < most; ++i)
      if (candidates[i] != given && candidates[i].find(given) != std::string::npos &&
          std::find(out.begin(), out.end(), i) == out.end())
        out.push_back(i);
  return out;
}

std::string DidYouMean(const std::vector<std::string>& names) {
  if (names.empty()) return "";
  std::string out = "did you mean ";
  for (size_t i = 0; i < names.size(); ++i)
    out += std::string(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + "\"" + names[i] + "\"";
  return out + "?";
}
