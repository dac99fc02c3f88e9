// What validate finds in a description, one problem a line, each with the place of the item it
// concerns so that the page can show it on that slide.
#pragma once
#include <string>
#include <vector>

#include "tools/showpack/io/problem.h"

struct ShowProblem {
  std::string location;  // "items[3].items[1]", or "" for the description as a whole
  std::string message;   // the line validate prints, without the description's path
};

// Every problem of the description at path (none for a show that builds).
std::vector<ShowProblem> FindShowProblems(const std::string& path);
// The errors among a library call's problems, for the page: the message without the path of the
// description at path.
std::vector<ShowProblem> ShowProblems(const std::vector<Problem>& problems, const std::string& path);

