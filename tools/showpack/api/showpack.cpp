/*
 * Turns what the library throws into Results, so a caller gets an exit code and a list of problems
 * instead of an exception. A description is read into a Show, which owns the item registry; the
 * writing calls then take that Show and stream its items through a CArchive, either behind a copy
 * of the runtime or into a temporary payload file. The Show's prepared flag decides whether a
 * ShowPass checks the pictures during the writing or an earlier validation is relied on. Dumping
 * and playing use a registry of their own, so the current Show has to be gone first.
 */
#include "tools/showpack/api/showpack.h"

#include <new>
#include <stdexcept>

#include "framework/exceptions.h"
#include "show/registry.h"
#include "show/writer.h"
#include "tools/showpack/check/content_check.h"
#include "tools/showpack/check/outside_files.h"
#include "tools/showpack/check/show_pass.h"
#include "tools/showpack/description/description.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/scr/dump.h"
#include "tools/showpack/scr/embedded_sources.h"

namespace showpack {

namespace {

// Works from the right, so an insertion never shifts the places still to come: 1234567 gets a
// comma at 4, then at 1, and becomes 1,234,567. Stopping at i > 0 keeps 123 from getting one in
// front.
std::string Thousands(unsigned long long n) {
  std::string s = std::to_string(n);
  for (int i = (int)s.size() - 3; i > 0; i -= 3) s.insert((size_t)i, ",");
  return s;
}

Problem Plain(Severity severity, const std::string& message) {
  Problem p;
  p.severity = severity;
  p.message = message;
  return p;
}

void Add(Result& r, const std::vector<Problem>& problems) {
  r.problems.insert(r.problems.end(), problems.begin(), problems.end());
}

// Runs step, turning what it throws into the result's exit code and problems: no failure of the
// library leaves a call other than as a Result.
template <class Step>
Result Run(Step step) {
  // Made outside the try, so problems that step added before it threw stay in the list, ahead of
  // the error.
  Result r;
  auto fail = [&](int code, const std::string& message) {
    r.exitCode = code;
    r.problems.push_back(Plain(Severity::kError, message));
  };
  // The special types have to stand before the general ones: std::bad_alloc is a std::exception,
  // and below that handler it would be reported as an invalid show instead of an I/O failure.
  try {
    step(r);
  } catch (const ShowpackError& e) {
    r.exitCode = e.exitCode;
    // An error's own problem list takes the place of its message; the message is used when that
    // list is empty, so a failed call has something to show either way.
    if (e.problems.empty()) r.problems.push_back(Plain(Severity::kError, e.message));
    else Add(r, e.problems);
  } catch (const std::bad_alloc&) {
    fail(kExitIo, "out of memory");
  } catch (const CMemoryException&) {
    fail(kExitIo, "out of memory");
  } catch (const CException&) {
    fail(kExitIo, "a file could not be read or written");
  } catch (const std::exception& e) {
    fail(kExitInvalidShow, std::string("the description could not be handled: ") + e.what());
  }
  return r;
}

}  // namespace

std::string Result::ErrorReport() const {
  std::vector<Problem> errors;
  for (const Problem& p : problems)
    if (p.severity == Severity::kError) errors.push_back(p);
  return ProblemReport(errors);
}

struct Show::Parts {
  ItemRegistry registry;  // made first, let go last: the items need it
  ShowDescription description;
};

Show::Show() : parts_(new Parts) {}
Show::~Show() = default;
const std::string& Show::Name() const { return parts_->description.file; }
int Show::ItemCount() const { return parts_->description.items.GetSize(); }
float Show::Version() const { return parts_->description.version; }
ShowDescription& Show::Model() { return parts_->description; }

namespace {

// Both loaders share this path. After a failure show is null, even if it held a Show before. read
// is a plain function pointer, so the lambdas given for it capture nothing and get what they need
// as arguments.
Result Load(const LoadSettings& settings, std::unique_ptr<Show>& show,
            void (*read)(ShowDescription&, const std::string&, const std::string&, const std::string&),
            const std::string& text, const std::string& name, const std::string& folder) {
  show.reset();  // its registry goes before the next is made
  std::unique_ptr<Show> made(new Show);
  made->Model().strict = settings.strict;
  Result r = Run([&](Result&) { read(made->Model(), text, name, folder); });
  // Returns the errors alone: warnings gathered in the model are let go with it.
  if (!r.ok()) return r;
  // Nothing is overwritten here, because the step above adds no problems of its own and a
  // successful Run leaves the list empty.
  r.problems = made->Model().warnings;
  if (r.ok()) show = std::move(made);
  return r;
}

}  // namespace

// The path travels as name, the one string that this reader uses; text and folder stay empty.
Result LoadDescription(const std::string& path, const LoadSettings& settings, std::unique_ptr<Show>& show) {
  return Load(settings, show, [](ShowDescription& d, const std::string&, const std::string& name, const std::string&) {
    ReadDescription(name, d);
  }, "", path, "");
}

Result LoadDescriptionText(const std::string& text, const std::string& name, const std::string& folder,
                           const LoadSettings& settings, std::unique_ptr<Show>& show) {
  return Load(settings, show, [](ShowDescription& d, const std::string& t, const std::string& n, const std::string& f) {
    ReadDescriptionText(t, n, f, d);
  }, text, name, folder);
}

Result Validate(Show& show, FILE* progress, bool keep) {
  return Run([&](Result& r) {
    // A show already prepared gives an empty, successful Result: its reports and notes are not
    // repeated.
    if (show.prepared) return;
    ShowPass::Options options;
    options.keep = keep;
    ShowPass pass(show.Model(), progress, options);
    std::vector<Problem> notes;
    try {
      notes = pass.Finish();  // on the pictures as they are prepared
    } catch (...) {
      Add(r, pass.Report());  // what was done is reported although a later step fails
      throw;
    }
    Add(r, pass.Report());
    Add(r, notes);
    // Reached only when Finish did not throw, so after a failure the flag stays false and a later
    // build runs the checks again. With keep false it stays false too, since the prepared pictures
    // were not kept.
    show.prepared = keep;
  });
}

Result CheckOutsideFiles(Show& show, const std::string& folder) {
  return Run([&](Result& r) {
    // All offending files are returned together, and the exit code is set by hand because nothing
    // is thrown here.
    r.problems = OutsideFileProblems(show.Model(), folder);
    if (!r.problems.empty()) r.exitCode = kExitInvalidShow;
  });
}

std::string DefaultRuntime(const std::string& toolFolder) { return toolFolder + "showsaver.scr"; }

// named changes nothing but the wording: a runtime that the user did not choose gets a hint on how
// to supply one.
Result CheckRuntime(const std::string& path, bool named) {
  return Run([&](Result&) {
    uint64_t size;
    if (!RegularFileSize(path, size))
      Fail(kExitRuntime, "runtime " + path + " not found" + (named ? "" : "; build it, or name one with --runtime PATH"));
    // The show is appended straight after the copy, so a runtime of another size would put it at
    // the wrong offset. The figure in the message is written out and has to follow kPayloadOffset
    // if that ever changes.
    if (size != kPayloadOffset)
      Fail(kExitRuntime, "runtime " + path + " is " + Thousands(size) + " bytes, but the runtime is exactly 520,192 bytes" +
                             (size > kPayloadOffset ? " (is it a screen saver that already holds a show?)" : ""));
  });
}

namespace {

// Writes the show with write(watcher). A show not validated yet is validated as it is written:
// watcher is the pass, each picture made ready and checked on the workers a little ahead of the
// writer, which writes what was checked. A show validated already is written from its sources
// (watcher nullptr). done runs once the pass has found nothing the saver would refuse.
template <class Write, class Done>
void WriteValidating(Show& show, FILE* progress, Result& r, Write write, Done done,
                     const std::atomic<bool>* cancel = nullptr) {
  std::unique_ptr<ShowPass> pass;
  if (show.prepared) AttachEmbeddedFiles(show.Model());
  else {
    ShowPass::Options options;
    options.cancel = cancel;
    pass.reset(new ShowPass(show.Model(), progress, options));
  }
  std::vector<Problem> notes;
  try {
    write(static_cast<WriteItemsWatcher*>(pass.get()));
    // The order is write, Finish, done: a check that fails in Finish throws past done, so the
    // output is not put in place.
    if (pass) notes = pass->Finish();
    done();
  } catch (...) {
    if (pass) Add(r, pass->Report());  // what was done is reported although a later step fails
    throw;
  }
  // Only a run without a failure gets here, so the report is added once; the handler above adds it
  // in the other case, without the notes.
  if (pass) Add(r, pass->Report()), Add(r, notes);
}

}  // namespace

Result Build(Show& show, const std::string& runtime, const std::string& target, Built& built, FILE* progress,
             const std::atomic<bool>* cancel) {
  // Checked before the output is opened, so a wrong runtime ends the call with nothing written.
  Result checked = CheckRuntime(runtime);
  if (!checked.ok()) return checked;
  if (runtime == target) return Run([&](Result&) { Fail(kExitUsage, "the output " + target + " is the runtime itself"); });
  return Run([&](Result& r) {
    ShowDescription& d = show.Model();
    // Commit, handed on below as the done step, is what puts the new file at target. Every Fail
    // before that leaves through this object's destructor with no commit made.
    AtomicOutput output(target);
    FILE* in = OpenForReading(runtime);
    if (!in) Fail(kExitRuntime, "runtime " + runtime + " cannot be read");
    std::vector<char> buffer(1 << 16);
    uint64_t copied = 0;
    // Pieces of 65,536 bytes: a runtime of 520,192 bytes comes as seven full ones and a last one
    // of 61,440. fread gives 0 on a read error as well as at the end of the file, so the loop
    // alone cannot tell them apart.
    for (size_t got; (got = fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
      if (fwrite(buffer.data(), 1, got, output.stream()) != got) {
        // Fail throws, and in is a plain FILE that no destructor closes.
        fclose(in);
        Fail(kExitIo, target + ": write failed");
      }
      copied += got;
    }
    fclose(in);
    // Catches a read error as well as a file that grew or shrank after CheckRuntime measured it.
    if (copied != kPayloadOffset) Fail(kExitRuntime, "runtime " + runtime + " changed while it was copied");
    // Made only after the runtime has been copied; its position at the end is what built reports
    // as the bytes of the show.
    StdioFile file(output.stream());
    file.writeBehind = true;  // the commit syncs the file
    WriteValidating(show, progress, r, [&](WriteItemsWatcher* watcher) {
      // Archive failures are caught here because Run knows neither the target nor the description
      // and could only give a general message. CFileException is a CException, so it has to be
      // caught first to be told apart as a disk error.
      try {
        CArchive ar(&file, CArchive::store, 1 << 16);
        WriteShow(ar, d.items, d.version, nullptr, &d.form, watcher);
        // Closing writes out what the archive still buffers. Done explicitly, it lets a full disk
        // surface inside this try and before the checks finish and the output is committed.
        ar.Close();
      } catch (const CFileException&) {
        Fail(kExitIo, target + ": write failed (is the disk full?)");
      } catch (const CException&) {
        Fail(kExitInvalidShow, (d.file.empty() ? "" : d.file + ": ") + "the show could not be written");
      }
    }, [&] { output.Commit(); }, cancel);
    // Filled in after the commit, so a failed build leaves built as the caller passed it.
    built.target = target;
    built.items = d.items.GetSize();
    built.version = d.version;
    built.showBytes = file.position;
  });
}

std::string Describe(const Built& built) {
  return "wrote " + built.target + ": " + std::to_string(built.items) + " items, version " + FormatVersion(built.version) +
         ", show " + Thousands(built.showBytes) + " bytes after the runtime";
}

// Follows Build's order without the runtime in front: the archive is closed, the checks finish,
// and only then is payload told by Written that its file is complete.
Result ShowPayload(Show& show, PayloadFile& payload, FILE* progress) {
  return Run([&](Result& r) {
    ShowDescription& d = show.Model();
    StdioFile file(payload.CreateTemporary());
    WriteValidating(show, progress, r, [&](WriteItemsWatcher* watcher) {
      try {
        CArchive ar(&file, CArchive::store, 1 << 16);
        WriteShow(ar, d.items, d.version, nullptr, nullptr, watcher);
        ar.Close();
      } catch (const CFileException&) {
        Fail(kExitIo, "the show could not be written to a temporary file (is the disk full?)");
      } catch (const CException&) {
        Fail(kExitInvalidShow, (d.file.empty() ? "" : d.file + ": ") + "the show could not be written");
      }
    }, [&] { payload.Written(); });
  });
}

#ifdef SS_SHOWPACK_RENDER
Result Render(const PayloadFile& payload, const RenderSpan& span, FrameSink* sink, Playing& played) {
  return Run([&](Result&) { PlayShow(payload, span, sink, nullptr, [&](const Playing& p) { played = p; }); });
}
#endif

Result Dump(const std::string& scr, const std::string& folder, Dumped& dumped) {
  return Run([&](Result&) {
    // Declared before show so that it is destroyed after it, the same order that Show::Parts keeps
    // for its items.
    ItemRegistry registry;
    ScrShow show;
    ReadScr(scr, show);
    dumped.description = DumpShow(show, folder);
    dumped.items = show.items.GetSize();
    dumped.version = show.version;
  });
}

Result MakePhotoShow(const PhotoShowOptions& o, const std::string& folder, PhotoShow& show, FILE* progress) {
  return Run([&](Result&) {
    if (o.inputs.empty()) Fail(kExitUsage, "name the folders or pictures to make the show of");
    // The music is checked before the scan, so an unusable file is refused before any folder is
    // searched.
    if (!o.music.empty()) {
      std::vector<unsigned char> head;
      if (!ReadFileHead(o.music, kContentHeadBytes, head) || head.empty())
        Fail(kExitInvalidShow, o.music + ": the music file cannot be read");
      const int32_t type = MediaTypeOfHead(head);
      // These are the numbers of WAV, MP3 and MIDI; an AVI file (1) and an unknown head (-1) are
      // both refused.
      if (type != 0 && type != 2 && type != 4) Fail(kExitInvalidShow, o.music + ": not a WAV, MP3 or MIDI file");
    }
    // Stored before the test for emptiness, so a caller can still see what was skipped and why
    // when no photo was found.
    show.scan = ScanPhotos(o, progress);
    if (show.scan.photos.empty()) Fail(kExitInvalidShow, "no picture found in what was named");
    show.text = PhotoDescription(o, show.scan, folder);
  });
}

}  // namespace showpack
