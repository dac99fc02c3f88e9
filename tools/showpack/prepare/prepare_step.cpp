/*
 * Finds the settings for one picture and sums up what the preparation did to a show. PrepareTally
 * gathers the counts through Add, and Report words them as one line.
 */
#include "tools/showpack/prepare/prepare_step.h"

#include <string>

#include "tools/showpack/description/description.h"
#include "tools/showpack/prepare/prepare_fields.h"

namespace {

std::string Thousands(long long n) {
  std::string s = std::to_string(n < 0 ? -n : n);
  // Works from the right so that the positions still to come stay valid: 1234567 becomes 1234,567,
  // then 1,234,567.
  for (int i = (int)s.size() - 3; i > 0; i -= 3) s.insert((size_t)i, ",");
  return (n < 0 ? "-" : "") + s;
}

}  // namespace

PrepareSettings PrepareSettingsOf(const ShowDescription& show, const ShowItem* item) {
  // A picture without an entry gets a PrepareFields full of -1, so the show's values decide.
  auto own = show.prepare.find(item);
  return ResolvePrepare(own != show.prepare.end() ? own->second : PrepareFields(), show.pictureDefaults);
}

void PrepareTally::Add(const PrepareResult& r, size_t sizeBefore, size_t sizeAfter) {
  ++pictures;
  if (!r.changed) return;
  // The sizes are unsigned, hence the casts before subtracting: 100 bytes grown to 150 give -50,
  // which Report words as 50 bytes more.
  saved += (long long)sizeBefore - (long long)sizeAfter;
  turned += r.turned, lossless += r.turnedLosslessly, scaled += r.scaled, stripped += r.stripped;
}

void PrepareTally::Report(std::vector<Problem>& report) const {
  if (turned + scaled + stripped == 0) return;
  std::string line = "pictures made ready:";
  if (turned) line += " " + std::to_string(turned) + " turned upright (" + std::to_string(lossless) + " losslessly),";
  if (scaled) line += " " + std::to_string(scaled) + " scaled down,";
  if (stripped) line += " " + std::to_string(stripped) + " stripped of metadata,";
  line += " of " + std::to_string(pictures) + "; " +
          (saved >= 0 ? Thousands(saved) + " bytes saved" : Thousands(-saved) + " bytes more (re-encoded at high quality)");
  Problem p;
  p.severity = Severity::kReport;
  p.message = line;
  report.push_back(p);
}
