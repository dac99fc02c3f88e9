#include "tools/showpack/prepare/prepare_step.h"

#include <string.h>
#include <unistd.h>

#include "show/picture_item.h"
#include "tools/showpack/description/description.h"
#include "tools/showpack/scr/embedded_sources.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/prepare/prepare_fields.h"

namespace {

std::string Thousands(long long n) {
  std::string s = std::to_string(n < 0 ? -n : n);
  for (int i = (int)s.size() - 3; i > 0; i -= 3) s.insert((size_t)i, ",");
  return (n < 0 ? "-" : "") + s;
}

Problem FileProblem(Severity severity, const std::string& file, const std::string& message) {
  Problem p;
  p.severity = severity;
  p.file = file;
  p.message = message;
  return p;
}

}  // namespace

void PreparePictures(ShowDescription& show, std::vector<Problem>& report, FILE* progress) {
  int turned = 0, lossless = 0, scaled = 0, stripped = 0, pictures = 0;
  long long saved = 0;
#ifdef _WIN32
  const bool terminal = false;
#else
  const bool terminal = progress && isatty(fileno(progress)) != 0;
#endif
  size_t done = 0;
  for (auto& entry : show.sources) {
    if (terminal)
      fprintf(progress, "\rmaking pictures ready: %zu of %zu files", ++done, show.sources.size()), fflush(progress);
    ShowItem* item = const_cast<ShowItem*>(entry.first);
    if (item->typeId != kPictureItem) continue;
    PictureItem& pic = *static_cast<PictureItem*>(item);
    if (pic.IsText()) continue;
    // One picture in memory at a time: what is made ready stays in memory for the build, what is
    // not is read from its file again when the show is written.
    LoadEmbeddedBlock(entry.second, pic.imageData);
    struct Release {
      DataBlock& block;
      ~Release() { block.Free(); }
    } release{pic.imageData};
    auto own = show.prepare.find(item);
    const PrepareSettings settings = ResolvePrepare(own != show.prepare.end() ? own->second : PrepareFields(), show.pictureDefaults);
    ++pictures;
    PrepareResult r = PreparePictureBytes(pic.imageData.data(), pic.imageData.size(), settings);
    if (!r.error.empty()) FailWith(kExitInvalidShow, {FileProblem(Severity::kError, entry.second.path, r.error)});
    if (r.unavailable)
      report.push_back(FileProblem(Severity::kReport, entry.second.path,
                                   "this build of showpack cannot turn or scale pictures; stored as it is"));
    if (!r.changed) continue;
    if (r.bytes.size() > 0xFFFFFFFFull)
      FailWith(kExitInvalidShow, {FileProblem(Severity::kError, entry.second.path, "too large after preparation")});
    saved += (long long)pic.imageData.size() - (long long)r.bytes.size();
    SetEmbeddedBytes(entry.second, std::move(r.bytes));
    turned += r.turned, lossless += r.turnedLosslessly, scaled += r.scaled, stripped += r.stripped;
  }
  if (terminal) fprintf(progress, "\r%60s\r", "");
  if (turned + scaled + stripped == 0) return;
  std::string line = "pictures made ready:";
  if (turned) line += " " + std::to_string(turned) + " turned upright (" + std::to_string(lossless) + " losslessly),";
  if (scaled) line += " " + std::to_string(scaled) + " scaled down,";
  if (stripped) line += " " + std::to_string(stripped) + " stripped of metadata,";
  line += " of " + std::to_string(pictures) + "; " +
          (saved >= 0 ? Thousands(saved) + " bytes saved" : Thousands(-saved) + " bytes more (re-encoded at high quality)");
  report.push_back(FileProblem(Severity::kReport, "", line));
}
