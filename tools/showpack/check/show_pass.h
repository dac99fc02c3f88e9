// The build's one pass over a described show, in list order as the saver's load goes: every
// embedded picture read once, made ready by its settings (prepare_step.h) and, when the saver will
// decode it, decoded for its checks, on a pool of workers a few pictures ahead of the item the pass
// has reached; then each item's own preparation as the saver runs it (runtime_check.h), and the
// item handed on as it is to be written. What reaches the output is exactly what was checked.
// Memory holds the pictures the workers have in hand and the few made ready ahead of the writer,
// whatever the size of the show; messages come in list order, as from a pass on one thread.
#pragma once
#include <stdio.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "show/writer.h"
#include "tools/showpack/description/description.h"

struct ShowPassWork;

class ShowPass : public WriteItemsWatcher {
 public:
  struct Options {
    bool prepare = true;  // make the pictures ready; false: check them as they are
    // What was made ready or mended stays the item's source once the pass is past it, for a later
    // AttachEmbeddedFiles: the show is then as build stores it, and holds what was made ready.
    // Otherwise an item's embedded bytes are in its block while the writer writes it, and the item
    // is as it was read once the writer is past it.
    bool keep = false;
    // Set by another thread: the pass stops before the next item is written, with kExitStopped.
    const std::atomic<bool>* cancel = nullptr;
  };
  // progress (nullptr: nowhere) shows how far the pass is making pictures ready.
  ShowPass(ShowDescription& show, FILE* progress, Options options);
  ~ShowPass() override;  // stops the workers
  ShowPass(const ShowPass&) = delete;
  ShowPass& operator=(const ShowPass&) = delete;

  // The writer is at item index: it and every item before it are finished. When the saver would
  // refuse one of them, the rest are checked too and the problems thrown (Finish). Throws
  // ShowpackError naming the file of a picture that cannot be read or made ready.
  void BeforeRecord(ShowItem& item, int index) override;
  // Finishes the remaining items, adds the preparation's summary to the report, throws
  // ShowpackError (kExitInvalidShow) listing every item the saver would refuse, and returns what was
  // mended (Severity::kNote).
  std::vector<Problem> Finish();
  // What the preparation did (Severity::kReport), so far: reported although a later step fails.
  const std::vector<Problem>& Report() const;

 private:
  void FinishItem(int index);
  void Release(int index);  // a picture's bytes once the writer is past its item
  void AddJobs(size_t upTo);

  ShowDescription& show_;
  Options options_;
  std::unique_ptr<ShowPassWork> work_;
  int next_ = 0;  // the first item not finished yet
};

// The pass without preparation or writing: the saver's checks alone, what they mend set as the
// items' sources. Throws as Finish does.
void CheckAsTheRuntimeLoads(ShowDescription& show, std::vector<Problem>& notes);
