#include "tools/showpack/check/show_pass.h"

#include <string.h>

#include <new>

#include "framework/exceptions.h"
#include "framework/work_pool.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "tools/showpack/check/runtime_check.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/progress.h"
#include "tools/showpack/prepare/prepare_step.h"
#include "tools/showpack/scr/embedded_sources.h"

namespace {

// One embedded picture's work on a worker: its file read, made ready, re-encoded when the saver
// cannot read its coding, and probed as the saver's load probes it (its ahead work). The item's
// fields that the work sets are read by the pass only once the job has run.
struct PictureJob {
  PictureItem* picture = nullptr;
  const EmbeddedSource* source = nullptr;
  PrepareSettings settings;
  bool prepare = false;
  bool used = false;  // the saver decodes it
  // What the job did.
  PrepareResult prepared;  // without its bytes: they are in the picture's block
  size_t sizeBefore = 0, sizeAfter = 0;
  ArithmeticRecode recode;
  bool failed = false;
  ShowpackError error{kExitOk, ""};

  void Run();
};

Problem FileProblem(Severity severity, const std::string& file, const std::string& message) {
  Problem p;
  p.severity = severity;
  p.file = file;
  p.message = message;
  return p;
}

void PictureJob::Run() {
  try {
    DataBlock& block = picture->imageData;
    LoadEmbeddedBlock(*source, block);
    sizeBefore = sizeAfter = block.size();
    if (prepare) {
      prepared = PreparePictureBytes(block.data(), block.size(), settings);
      if (!prepared.error.empty())
        FailWith(kExitInvalidShow, {FileProblem(Severity::kError, source->path, prepared.error)});
      if (prepared.changed) {
        if (prepared.bytes.size() > 0xFFFFFFFFull)
          FailWith(kExitInvalidShow, {FileProblem(Severity::kError, source->path, "too large after preparation")});
        sizeAfter = prepared.bytes.size();
        memcpy(block.Allocate((DWORD)sizeAfter), prepared.bytes.data(), sizeAfter);
        std::vector<uint8_t>().swap(prepared.bytes);
      }
    }
    if (!used) return;  // the saver never decodes a picture that nothing enabled uses
    recode = RecodeIfArithmetic(*picture);
    picture->PrepareAhead();
  } catch (const ShowpackError& e) {
    failed = true, error = e;
  } catch (const std::bad_alloc&) {
    failed = true, error = {kExitIo, "out of memory"};
  } catch (const CMemoryException&) {
    failed = true, error = {kExitIo, "out of memory"};
  } catch (const CException&) {
    failed = true, error = {kExitIo, source->path + ": cannot be read"};
  }
}

void RunJob(void*, void* job) { static_cast<PictureJob*>(job)->Run(); }

}  // namespace

struct ShowPassWork {
  explicit ShowPassWork(ShowDescription& show)
      : check(show), pool(RunJob, nullptr, WorkPool::ProcessorWorkers()) {}
  SaverCheck check;
  std::vector<PictureJob> jobs;  // the pictures with files, in list order
  std::vector<int> jobOf;        // per item: its job, or -1
  size_t added = 0;              // jobs given to the pool
  size_t ahead = 0;              // how many jobs may be given ahead of the one the pass waits for
  PrepareTally tally;
  std::vector<Problem> report;
  size_t sourcesDone = 0;
  std::unique_ptr<ProgressLine> line;
  WorkPool pool;  // the last member: its workers are done before the jobs and the check go
};

ShowPass::ShowPass(ShowDescription& show, FILE* progress, Options options)
    : show_(show), options_(options), work_(new ShowPassWork(show)) {
  ShowPassWork& w = *work_;
  const int count = show.items.GetSize();
  w.jobOf.assign((size_t)count, -1);
  for (int i = 0; i < count; ++i) {
    ShowItem* item = show.items.ItemAt(i);
    if (item->typeId != kPictureItem || static_cast<PictureItem*>(item)->IsText()) continue;
    auto found = show.sources.find(item);
    if (found == show.sources.end()) continue;
    PictureJob job;
    job.picture = static_cast<PictureItem*>(item);
    job.source = &found->second;
    job.settings = PrepareSettingsOf(show, item);
    job.prepare = options.prepare;
    job.used = !item->NothingUsesIt();
    w.jobOf[(size_t)i] = (int)w.jobs.size();
    w.jobs.push_back(job);
  }
  // Every worker busy and a picture or two ready for the writer; no more, as each holds its bytes.
  w.ahead = (size_t)WorkPool::ProcessorWorkers() + 2;
  if (progress && options.prepare)
    w.line.reset(new ProgressLine(progress, "making pictures ready", (double)show.sources.size(), "files"));
}

ShowPass::~ShowPass() = default;

void ShowPass::AddJobs(size_t upTo) {
  ShowPassWork& w = *work_;
  for (; w.added < w.jobs.size() && w.added < upTo; ++w.added) w.pool.Add(&w.jobs[w.added]);
}

// The item's block holds its file's head again, as the description's reading left it.
void ShowPass::Release(int index) {
  if (options_.keep || index < 0) return;
  ShowItem* item = show_.items.ItemAt(index);
  auto src = show_.sources.find(item);
  if (src == show_.sources.end()) return;
  DataBlock* block = EmbeddedData(*item);
  const std::vector<unsigned char>& head = src->second.head;
  if (block) memcpy(block->Allocate((DWORD)head.size()), head.data(), head.size());
}

void ShowPass::FinishItem(int index) {
  ShowPassWork& w = *work_;
  ShowItem* item = show_.items.ItemAt(index);
  const int j = w.jobOf[(size_t)index];
  ArithmeticRecode found;
  if (j >= 0) {
    AddJobs((size_t)j + w.ahead);
    w.pool.WaitFor(j);
    PictureJob& job = w.jobs[(size_t)j];
    if (job.failed) throw job.error;
    if (options_.prepare) {
      if (job.prepared.unavailable)
        w.report.push_back(FileProblem(Severity::kReport, job.source->path,
                                       "this build of showpack cannot turn or scale pictures; stored as it is"));
      w.tally.Add(job.prepared, job.sizeBefore, job.sizeAfter);
    }
    found = job.recode;
    if (options_.keep && (job.prepared.changed || job.recode.recoded)) {
      const DataBlock& block = job.picture->imageData;
      SetEmbeddedBytes(show_.sources[item], std::vector<unsigned char>(block.data(), block.data() + block.size()));
    }
  }
  auto src = show_.sources.find(item);
  if (src != show_.sources.end() && w.line) w.line->Update((double)++w.sourcesDone);
  w.check.Mend(index, found);
  w.check.Prepare(index);
  if (src == show_.sources.end()) return;
  if (item->typeId == kMediaItem) {
    if (!options_.keep) AttachEmbeddedFile(*item, src->second);
  } else if (options_.keep) {
    static_cast<PictureItem*>(item)->imageData.Free();  // its source has what was made ready
  }
}

void ShowPass::BeforeRecord(ShowItem&, int index) {
  if (options_.cancel && options_.cancel->load()) Fail(kExitStopped, "the build was stopped before it was done");
  Release(index - 1);  // written
  while (next_ <= index) FinishItem(next_++);
  if (work_->check.HasProblems()) Finish();  // nothing more is worth writing
}

const std::vector<Problem>& ShowPass::Report() const { return work_->report; }

std::vector<Problem> ShowPass::Finish() {
  ShowPassWork& w = *work_;
  while (next_ < show_.items.GetSize()) {
    Release(next_ - 1);
    FinishItem(next_++);
  }
  Release(next_ - 1);
  w.line.reset();
  if (options_.prepare) w.tally.Report(w.report);
  w.check.ThrowProblems();
  return w.check.notes;
}

void CheckAsTheRuntimeLoads(ShowDescription& show, std::vector<Problem>& notes) {
  ShowPass::Options options;
  options.prepare = false;
  options.keep = true;
  ShowPass pass(show, nullptr, options);
  notes = pass.Finish();
}
