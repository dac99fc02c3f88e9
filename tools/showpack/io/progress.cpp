/*
 * Shows how far a long step has come, in a form that depends on whether the stream is a terminal.
 * Update may be called as often as the caller likes: it drops calls that come too soon, and
 * otherwise has Text build the line and prints it. Finish wipes the terminal line once and is also
 * run by the destructor.
 */
#include "tools/showpack/io/progress.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool IsTerminal(FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

std::string Number(double v) {
  char text[32];
  snprintf(text, sizeof text, v < 100 ? "%.1f" : "%.0f", v);
  return text;
}

}  // namespace

std::string ClockText(double seconds) {
  // Rounds to the nearest second before choosing the form, so 3599.5 gives "1:00:00" and not
  // "59:60".
  const long s = seconds < 0 ? 0 : (long)(seconds + 0.5);
  char text[32];
  if (s >= 3600) snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

ProgressLine::ProgressLine(FILE* stream, std::string what, double total, std::string unit)
    : stream_(stream), what_(std::move(what)), unit_(std::move(unit)), total_(total), terminal_(IsTerminal(stream)),
      start_(std::chrono::steady_clock::now()), last_(start_) {}

std::string ProgressLine::Text(double done, double elapsed) const {
  if (total_ <= 0) return what_ + ": " + Number(done) + " " + unit_ + " so far";
  // Clamped to 0 to 1, because the bar's two string lengths must not go negative.
  const double share = done / total_ < 0 ? 0 : done / total_ > 1 ? 1 : done / total_;
  std::string text = what_;
  if (terminal_) {
    const int filled = (int)(share * 20);
    text += " [" + std::string((size_t)filled, '#') + std::string((size_t)(20 - filled), '.') + "]";
  } else {
    text += ":";
  }
  char share_text[16];
  snprintf(share_text, sizeof share_text, " %3d%% ", (int)(share * 100));
  text += share_text + Number(done) + " of " + Number(total_) + " " + unit_;
  // the time left once enough is done to judge it
  if (share >= 0.01 && elapsed >= 1) text += ", " + ClockText(elapsed * (1 - share) / share) + " left";
  return text;
}

void ProgressLine::Update(double done) {
  const auto now = std::chrono::steady_clock::now();
  const double sinceLast = std::chrono::duration<double>(now - last_).count();
  if (sinceLast < (terminal_ ? 0.25 : (double)kPlainLineSeconds)) return;
  last_ = now;
  const std::string text = Text(done, std::chrono::duration<double>(now - start_).count());
  // Padding to 79 columns overwrites the rest of a longer line before it.
  if (terminal_) fprintf(stream_, "\r%-79s", text.c_str());
  else fprintf(stream_, "showpack: %s\n", text.c_str());
  fflush(stream_);
  shown_ = true;
}

void ProgressLine::Finish() {
  if (finished_) return;
  finished_ = true;
  if (terminal_ && shown_) fprintf(stream_, "\r%79s\r", ""), fflush(stream_);
}
