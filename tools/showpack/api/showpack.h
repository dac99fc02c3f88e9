// showpack as a library: what the command line, the studio and the tests call. Each call returns a
// Result: whether it was done (an exit code) and every problem, note and report it has, as values
// (file, item, field, message, severity) that no caller needs to parse.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/problem.h"
#include "tools/showpack/photos/photo_show.h"
#include "tools/showpack/scr/payload_file.h"
#ifdef SS_SHOWPACK_RENDER
#include "tools/showpack/render/render_show.h"
#endif

struct ShowDescription;

namespace showpack {

// What a call did. problems hold, in the order found, what was done (kReport), mended (kNote),
// stored although unusual (kWarning) and what stopped it (kError).
struct Result {
  int exitCode = kExitOk;  // ShowpackExit
  std::vector<Problem> problems;
  bool ok() const { return exitCode == kExitOk; }
  // The errors as one message, one a line (at most kMaxReportedProblems, then how many more).
  std::string ErrorReport() const;
};

// A show description read into the show model. It holds the process's item registry while it
// lives: one Show at a time, and no other use of the registry beside it.
class Show {
 public:
  Show();
  ~Show();
  Show(const Show&) = delete;
  Show& operator=(const Show&) = delete;
  const std::string& Name() const;  // the description's path as messages name it ("" for none)
  int ItemCount() const;
  float Version() const;
  ShowDescription& Model();  // for the library's own parts (render, tests)
  bool prepared = false;     // the pictures are made ready and the saver's checks were made

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

struct LoadSettings {
  bool strict = false;  // values a show stores but a person hardly means are errors, not warnings
};

// Reads a description file and every file it names (not yet their pictures' pixels).
Result LoadDescription(const std::string& path, const LoadSettings& settings, std::unique_ptr<Show>& show);
// Reads a description's text: name names it in messages ("" for none), its files are found in folder.
Result LoadDescriptionText(const std::string& text, const std::string& name, const std::string& folder,
                           const LoadSettings& settings, std::unique_ptr<Show>& show);
// Makes the pictures ready and makes the saver's own checks, as build does before it writes; the
// show is then as build stores it, holding what was made ready. With keep false nothing is kept:
// memory holds a few pictures whatever the show's size, and the show stays as it was read.
// progress, when a terminal, shows how far it is.
Result Validate(Show& show, FILE* progress = nullptr, bool keep = true);
// Refuses files that the show embeds from outside folder and that are no picture or media by their
// content (what build checks unless the user allows them).
Result CheckOutsideFiles(Show& show, const std::string& folder);
// Whether path is a runtime to copy: a file of exactly the runtime's size. named: the user gave it.
Result CheckRuntime(const std::string& path, bool named = true);
// showsaver.scr in the folder given (where showpack lies).
std::string DefaultRuntime(const std::string& toolFolder);

struct Built {
  std::string target;
  int items = 0;
  float version = 0;
  uint64_t showBytes = 0;  // after the runtime
};
// "wrote NAME.scr: 3 items, version 4.5, show 1,234 bytes after the runtime"
std::string Describe(const Built& built);
// Validates the show (unless done) and writes target: a copy of runtime followed by the show. The
// target is replaced only when the new one is complete. A show not validated yet is validated as it
// is written, each picture made ready and checked a little ahead of the writer, so that memory holds
// a few pictures whatever the show's size; it stays as it was read. cancel, when another thread sets
// it, stops the build before its next item (kExitStopped), the target left as it was.
Result Build(Show& show, const std::string& runtime, const std::string& target, Built& built, FILE* progress = nullptr,
             const std::atomic<bool>* cancel = nullptr);
// The payload as the runtime reads it, written to a temporary file (so that memory holds a few
// pictures whatever the show's size), the show validated as it is written (unless done), as Build.
Result ShowPayload(Show& show, PayloadFile& payload, FILE* progress = nullptr);

#ifdef SS_SHOWPACK_RENDER
// Plays a payload (ShowPayload's, or a .scr's) once on the simulated clock, every frame of the span
// to sink (nullptr: only to learn how long it lasts); the embedded files are read from the payload's
// file when they are shown. No Show may be alive: the playing holds the item registry.
// played.media's items are gone when it returns.
Result Render(const PayloadFile& payload, const RenderSpan& span, FrameSink* sink, Playing& played);
#endif

struct Dumped {
  std::string description;  // folder/show.json
  int items = 0;
  float version = 0;
};
// Reads the show of a .scr and writes folder/show.json with its embedded files beside it.
Result Dump(const std::string& scr, const std::string& folder, Dumped& dumped);

struct PhotoShow {
  PhotoScan scan;    // the photos in show order, and what was skipped with its reason
  std::string text;  // the description, its paths relative to the folder it was made for
};
// Finds the photos and writes a photo show's description for folder ("" the current one).
// Nothing found is an error; so is a music file that is no WAV, MP3 or MIDI.
Result MakePhotoShow(const PhotoShowOptions& options, const std::string& folder, PhotoShow& show,
                     FILE* progress = nullptr);

}  // namespace showpack
