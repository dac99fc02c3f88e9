// What a showpack command reports when it cannot do its job: a message for the user and the exit
// code that tells scripts what kind of failure it was.
#pragma once
#include <string>
#include <vector>

#include "tools/showpack/io/problem.h"

enum ShowpackExit {
  kExitOk = 0,
  kExitInvalidShow = 1,  // the description, or a file it names, fails a check
  kExitUsage = 2,        // the command line is wrong
  kExitRuntime = 3,      // the runtime to copy is missing or not exactly the runtime's size
  kExitIo = 4,           // an output could not be written, or a .scr could not be read back
  kExitStopped = 5,      // the work was stopped before it was done (the studio stopping)
};

struct ShowpackError {
  int exitCode;
  std::string message;  // one or more lines, without the trailing newline
  std::vector<Problem> problems = {};  // the message's problems as values, when it lists some
};

[[noreturn]] inline void Fail(int exitCode, const std::string& message) {
  throw ShowpackError{exitCode, message};
}
