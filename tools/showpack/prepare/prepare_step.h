// The build's preparation step, one picture at a time: an embedded image picture made ready by its
// settings (the files on disk stay as they are), and the summary of what changed in the show. The
// show pass (check/show_pass.h) runs it on its workers, in list order for what it reports.
#pragma once
#include <stddef.h>

#include <vector>

#include "tools/showpack/io/problem.h"
#include "tools/showpack/prepare/picture_prepare.h"

class ShowItem;
struct ShowDescription;

// The picture's own settings, else the show's, else the defaults.
PrepareSettings PrepareSettingsOf(const ShowDescription& show, const ShowItem* item);

// What the step changed in a show, counted picture by picture.
struct PrepareTally {
  int turned = 0, lossless = 0, scaled = 0, stripped = 0, pictures = 0;
  long long saved = 0;
  // One picture that the step looked at, what it did, and its size before and after.
  void Add(const PrepareResult& r, size_t sizeBefore, size_t sizeAfter);
  // "pictures made ready: ..." (Severity::kReport) when anything changed; nothing otherwise.
  void Report(std::vector<Problem>& report) const;
};
