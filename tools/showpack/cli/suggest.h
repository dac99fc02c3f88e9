// "Did you mean ...?": the known names nearest to a name that was not found, by edit distance
// (insertions, deletions, substitutions and swaps of neighbours each count one), for messages.
#pragma once
#include <string>
#include <vector>

// The indexes of up to most candidates close enough to given to be a slip of the keyboard, nearest
// first (ties in the candidates' order): whole names within one edit per three characters typed,
// then names that begin with given but for one edit; then, when there is room, names that contain
// given (3 characters or more). Compares the strings as they are: callers normalise case first.
std::vector<size_t> NearestNames(const std::string& given, const std::vector<std::string>& candidates,
                                 size_t most = 3);
// "did you mean "a"?", "did you mean "a" or "b"?", "did you mean "a", "b" or "c"?"; "" for none.
std::string DidYouMean(const std::vector<std::string>& names);
