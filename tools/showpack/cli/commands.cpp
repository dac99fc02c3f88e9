/*
 * Turns the build, dump and validate command lines into calls of the showpack library, and its
 * results into printed lines and exit codes. Each command parses its options, then goes step by
 * step, and the first step with a nonzero code ends it with that code. PrintResult is the common
 * way out for results, Report the one for thrown errors. ShowpackMain wraps it all: it records the
 * tool's folder, which the default runtime is looked up from, and then dispatches.
 */
#include "tools/showpack/cli/commands.h"

#include <string.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "tools/showpack/api/showpack.h"
#include "tools/showpack/cli/command_table.h"
#include "tools/showpack/cli/options.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/cli/photo_commands.h"

namespace {

// build SHOW.json takes these; build PHOTOS... takes those of new as well.
const CommandOption kBuildOptionList[] = {
    {"--output", 'o', "NAME.scr",
     "the screen saver to write (default: SHOW.scr beside SHOW.json);\nit is replaced only when the new one is complete",
     false},
    {"--runtime", 0, "PATH", "the runtime to copy (default: showsaver.scr beside showpack);\nit must be exactly 520,192 bytes",
     false},
    {"--strict", 0, nullptr,
     "refuse values that a show can store but a person hardly means\n(an effect id of 200, a negative size), which are otherwise kept\nwith a warning",
     false},
    {"--allow-outside", 0, nullptr,
     "embed files outside SHOW.json's folder that are neither pictures\nnor media by their content (refused otherwise: a description from\nsomeone else could name a private file)",
     false},
};

const CommandOption kDumpOptionList[] = {
    {"--output", 'o', "DIR", "the folder to write (made when missing; files in it are replaced)", false},
};

const CommandOption kValidateOptionList[] = {
    {"--runtime", 0, "PATH", "the runtime to check (exactly 520,192 bytes)", false},
    {"--strict", 0, nullptr,
     "refuse values that a show can store but a person hardly means, which are\notherwise kept with a warning and exit 0",
     false},
};

// Set by ShowpackMain before a command runs and read by RuntimeOf; empty until then.
std::string g_toolDir;

// Hands the exit code back, so that a handler can print and return in one statement.
int Report(const ShowpackError& e, FILE* err) {
  fprintf(err, "showpack: %s\n", e.message.c_str());
  return e.exitCode;
}

// Throws a usage error unless there is exactly one operand. The usage text is part of the message,
// so Report prints both together.
std::string OneDescription(const ParsedOptions& a, const char* help) {
  if (a.operands.size() != 1)
    Fail(kExitUsage, std::string(a.operands.empty() ? "no show description given" : "more than one description given") +
                         "\n" + help);
  return a.operands[0];
}

}  // namespace

// The photo options are listed as well because one ParseOptions call has to accept both forms of
// build; RunBuild tells them apart only afterwards.
const CommandOptions kBuildOptions = {
    "usage: showpack build SHOW.json [-o NAME.scr] [--runtime PATH] [--strict] [--allow-outside]\n"
    "\n"
    "Reads the show description SHOW.json and the files it names (paths relative to SHOW.json),\n"
    "checks all of it, and writes NAME.scr: a copy of the runtime followed by the show.\n",
    kBuildOptionList, sizeof kBuildOptionList / sizeof kBuildOptionList[0],
    "Pictures are made ready as the description says (upright, maxSize, keepMetadata).\n"
    "\n"
    "  showpack build PHOTOS... -o NAME.scr [OPTIONS]  makes a photo show at once; the options\n"
    "                         are those of 'showpack new --help'\n",
    kPhotoOptionList, kPhotoOptionCount, false};

const CommandOptions kDumpOptions = {
    "usage: showpack dump NAME.scr -o DIR\n"
    "\n"
    "Reads the show of a screen saver and writes DIR/show.json with its embedded pictures and\n"
    "media beside it. Building DIR/show.json again gives the same show, byte for byte.\n",
    kDumpOptionList, sizeof kDumpOptionList / sizeof kDumpOptionList[0], "", nullptr, 0, false};

const CommandOptions kValidateOptions = {
    "usage: showpack validate SHOW.json [--runtime PATH] [--strict]\n"
    "\n"
    "Makes every check that build makes on the description and the files it names, and writes\n"
    "nothing. With --runtime the runtime is checked as well.\n",
    kValidateOptionList, sizeof kValidateOptionList / sizeof kValidateOptionList[0], "", nullptr, 0, false};

// Warnings go to err and notes and reports to out, each as it is met. Errors are held back and
// printed last as one report, so a note that follows an error in the list still comes out before
// it. The exit code is passed through as it is, which lets callers write 'if (const int code =
// PrintResult(...)) return code;'.
int PrintResult(const showpack::Result& r, FILE* out, FILE* err) {
  std::vector<Problem> errors;
  for (const Problem& p : r.problems) {
    if (p.severity == Severity::kError) errors.push_back(p);
    else fprintf(p.severity == Severity::kWarning ? err : out, "showpack: %s\n", p.Labelled().c_str());
  }
  if (!errors.empty()) fprintf(err, "showpack: %s\n", ProblemReport(errors).c_str());
  return r.exitCode;
}

// A path given with --runtime is taken as it stands; the tool's folder matters only without one.
std::string RuntimeOf(const ParsedOptions& a) {
  return a.Has("--runtime") ? a.Value("--runtime") : showpack::DefaultRuntime(g_toolDir);
}

int RunValidate(int argc, char** argv, FILE* out, FILE* err) {
  try {
    const ParsedOptions a = ParseOptions(kValidateOptions, argc, argv);
    // DispatchCommand has already answered help requests that come through it, so this serves a
    // direct call. The comma prints the usage first and then returns kExitOk.
    if (a.Has("--help")) return fputs(CommandUsage("validate"), out), kExitOk;
    const std::string path = OneDescription(a, CommandUsage("validate"));
    std::unique_ptr<showpack::Show> show;
    showpack::LoadSettings settings;
    settings.strict = a.Has("--strict");
    // Code 0 is taken to mean that show is set: the lines below dereference it without another
    // check.
    if (const int code = PrintResult(showpack::LoadDescription(path, settings, show), out, err)) return code;
    // as build does: the saver's checks see the pictures it will get
    const int code = PrintResult(showpack::Validate(*show, out, false), out, err);
    if (code != kExitOk) return code;
    // Only a runtime named on the command line is checked, so a missing default one does not make
    // a description invalid.
    if (a.Has("--runtime"))
      if (const int code = PrintResult(showpack::CheckRuntime(a.Value("--runtime")), out, err)) return code;
    fprintf(out, "%s: valid: %d items, version %s\n", path.c_str(), show->ItemCount(), FormatVersion(show->Version()).c_str());
    return kExitOk;
  } catch (const ShowpackError& e) {
    return Report(e, err);
  }
}

// The runtime is checked first, so a wrong one is reported before any time goes into the pictures
// and before Build is given the target.
int BuildAndReport(showpack::Show& show, const std::string& runtime, bool runtimeNamed, const std::string& target,
                   FILE* out, FILE* err) {
  // runtimeNamed says whether the path came from --runtime or is the default. A check that passes
  // prints nothing.
  const showpack::Result checked = showpack::CheckRuntime(runtime, runtimeNamed);
  if (!checked.ok()) return PrintResult(checked, out, err);
  showpack::Built built;
  const int code = PrintResult(showpack::Build(show, runtime, target, built, out), out, err);
  // built is read only after code 0.
  if (code != kExitOk) return code;
  fprintf(out, "showpack: %s\n", showpack::Describe(built).c_str());
  return kExitOk;
}

int RunBuild(int argc, char** argv, FILE* out, FILE* err) {
  try {
    const ParsedOptions a = ParseOptions(kBuildOptions, argc, argv);
    if (a.Has("--help")) return fputs(CommandUsage("build"), out), kExitOk;
    // Must come before OneDescription, which would refuse a build of several photos as more than
    // one description.
    if (IsPhotoBuild(a)) return RunBuildPhotos(a, out, err);
    const std::string path = OneDescription(a, CommandUsage("build"));
    std::string target = a.Value("--output");
    if (target.empty()) {
      // Only a dot after the folder part counts as the start of an extension: "shows/trip.json"
      // becomes "shows/trip.scr", while "my.show/trip", whose only dot is in the folder, becomes
      // "my.show/trip.scr".
      const size_t dot = path.rfind('.');
      target = (dot != std::string::npos && dot > DirName(path).size() ? path.substr(0, dot) : path) + ".scr";
    }
    std::unique_ptr<showpack::Show> show;
    showpack::LoadSettings settings;
    settings.strict = a.Has("--strict");
    if (const int code = PrintResult(showpack::LoadDescription(path, settings, show), out, err)) return code;
    // Judged against the description's own folder, and before BuildAndReport, so a refusal comes
    // while nothing has been written.
    if (!a.Has("--allow-outside"))
      if (const int code = PrintResult(showpack::CheckOutsideFiles(*show, DirName(path)), out, err)) return code;
    return BuildAndReport(*show, RuntimeOf(a), a.Has("--runtime"), target, out, err);
  } catch (const ShowpackError& e) {
    return Report(e, err);
  }
}

int RunDump(int argc, char** argv, FILE* out, FILE* err) {
  try {
    const ParsedOptions a = ParseOptions(kDumpOptions, argc, argv);
    if (a.Has("--help")) return fputs(CommandUsage("dump"), out), kExitOk;
    // The operands are checked before the folder, so a bare 'dump' is told about the missing .scr
    // first. Both messages carry the usage text.
    if (a.operands.size() != 1) Fail(kExitUsage, std::string("give one .scr to dump\n") + CommandUsage("dump"));
    if (!a.Has("--output")) Fail(kExitUsage, std::string("give the folder to write with -o DIR\n") + CommandUsage("dump"));
    showpack::Dumped dumped;
    const int code = PrintResult(showpack::Dump(a.operands[0], a.Value("--output"), dumped), out, err);
    if (code != kExitOk) return code;
    // dumped holds what was written, so it is read only once the code is known to be 0.
    fprintf(out, "showpack: wrote %s: %d items, version %s\n", dumped.description.c_str(), dumped.items,
            FormatVersion(dumped.version).c_str());
    return kExitOk;
  } catch (const ShowpackError& e) {
    return Report(e, err);
  }
}

// No input ends the tool with an abort: whatever a command did not turn into its own message is
// reported here with the exit code of its kind.
int ShowpackMain(int argc, char** argv, FILE* out, FILE* err) {
  // Must be set before the dispatch, or a build without --runtime would look for the runtime from
  // an empty folder name. With argc 0 there is no argv[0] to read, so nullptr is passed.
  g_toolDir = ExecutableDir(argc > 0 ? argv[0] : nullptr);
  try {
    // The handlers below go from the special to the general, since the first match wins:
    // std::bad_alloc must stand before std::exception and CMemoryException before CException, or
    // running out of memory would be reported as a bad description or an unreadable file.
    return DispatchCommand(argc, argv, out, err);
  } catch (const ShowpackError& e) {
    return Report(e, err);
  } catch (const std::bad_alloc&) {
    return Report({kExitIo, "out of memory"}, err);
  } catch (const CMemoryException&) {
    return Report({kExitIo, "out of memory"}, err);
  } catch (const CException&) {
    return Report({kExitIo, "a file could not be read or written"}, err);
  } catch (const std::exception& e) {
    // Reached by standard exceptions other than std::bad_alloc, such as a std::out_of_range from a
    // container. They count as a fault of the description, and what() is added to the message as
    // the only clue to the cause.
    return Report({kExitInvalidShow, std::string("the description could not be handled: ") + e.what()}, err);
  }
}
