// The progress of a long step on a stream: on a terminal one line, redrawn at most a few times a
// second, with a bar, the share done, the total and the time left; elsewhere (a log, a pipe) a
// plain line every few seconds, so that a long run is never silent.
#pragma once
#include <stdio.h>

#include <chrono>
#include <string>

class ProgressLine {
 public:
  // what: "rendering show.mp4"; unit: what done and total count ("s of show", "files").
  // total <= 0: not known, only what is done so far is shown.
  ProgressLine(FILE* stream, std::string what, double total, std::string unit);
  ~ProgressLine() { Finish(); }
  void Update(double done);
  // Clears the terminal's line (nothing is left of it); the next output starts on a clean line.
  void Finish();
  // Seconds between the plain lines off a terminal.
  static const int kPlainLineSeconds = 5;

 private:
  std::string Text(double done, double elapsed) const;
  FILE* stream_;
  std::string what_, unit_;
  double total_;
  bool terminal_, shown_ = false, finished_ = false;
  std::chrono::steady_clock::time_point start_, last_;
};

// Minutes and seconds ("1:05"), or hours too ("1:02:05").
std::string ClockText(double seconds);
