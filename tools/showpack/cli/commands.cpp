#include "tools/showpack/cli/commands.h"

#include <string.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "show/registry.h"
#include "show/writer.h"
#include "tools/showpack/cli/command_table.h"
#include "tools/showpack/cli/options.h"
#include "tools/showpack/description/description.h"
#include "tools/showpack/scr/dump.h"
#include "tools/showpack/scr/embedded_sources.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/cli/photo_commands.h"
#include "tools/showpack/prepare/prepare_step.h"
#include "tools/showpack/check/runtime_check.h"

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

std::string g_toolDir;

std::string Thousands(unsigned long long n) {
  std::string s = std::to_string(n);
  for (int i = (int)s.size() - 3; i > 0; i -= 3) s.insert((size_t)i, ",");
  return s;
}

// The runtime: exactly the payload offset long, or it is not a runtime at all.
std::string CheckRuntime(const std::string& given) {
  const std::string path = given.empty() ? g_toolDir + "showsaver.scr" : given;
  uint64_t size;
  if (!RegularFileSize(path, size))
    Fail(kExitRuntime, "runtime " + path + " not found" +
                           (given.empty() ? "; build it, or name one with --runtime PATH" : ""));
  if (size != kPayloadOffset)
    Fail(kExitRuntime, "runtime " + path + " is " + Thousands(size) +
                           " bytes, but the runtime is exactly 520,192 bytes" +
                           (size > kPayloadOffset ? " (is it a screen saver that already holds a show?)" : ""));
  return path;
}

void ReportWarnings(const ShowDescription& show, FILE* err) {
  for (const std::string& w : show.warnings) fprintf(err, "showpack: warning: %s: %s\n", show.file.c_str(), w.c_str());
}

// The saver's own checks of every item; what they mend is reported on out.
void CheckForTheSaver(ShowDescription& show, FILE* out) {
  std::vector<std::string> notes;
  CheckAsTheRuntimeLoads(show, notes);
  for (const std::string& n : notes) fprintf(out, "showpack: note: %s: %s\n", show.file.c_str(), n.c_str());
}

int Report(const ShowpackError& e, FILE* err) {
  fprintf(err, "showpack: %s\n", e.message.c_str());
  return e.exitCode;
}

std::string OneDescription(const ParsedOptions& a, const char* help) {
  if (a.operands.size() != 1)
    Fail(kExitUsage, std::string(a.operands.empty() ? "no show description given" : "more than one description given") +
                         "\n" + help);
  return a.operands[0];
}

}  // namespace

const CommandOptions kBuildOptions = {
    "usage: showpack build SHOW.json [-o NAME.scr] [--runtime PATH] [--strict]\n"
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

int RunValidate(int argc, char** argv, FILE* out, FILE* err) {
  try {
    const ParsedOptions a = ParseOptions(kValidateOptions, argc, argv);
    if (a.Has("--help")) return fputs(CommandUsage("validate"), out), kExitOk;
    const std::string path = OneDescription(a, CommandUsage("validate"));
    ItemRegistry registry;
    ShowDescription show;
    show.strict = a.Has("--strict");
    ReadDescription(path, show);
    ReportWarnings(show, err);
    PreparePictures(show, out);   // as build does: the saver's checks see the pictures it will get
    CheckForTheSaver(show, out);
    if (a.Has("--runtime")) CheckRuntime(a.Value("--runtime"));
    fprintf(out, "%s: valid: %d items, version %s\n", path.c_str(), show.items.GetSize(),
            FormatVersion(show.version).c_str());
    return kExitOk;
  } catch (const ShowpackError& e) {
    return Report(e, err);
  }
}

int RunBuild(int argc, char** argv, FILE* out, FILE* err) {
  try {
    const ParsedOptions a = ParseOptions(kBuildOptions, argc, argv);
    if (a.Has("--help")) return fputs(CommandUsage("build"), out), kExitOk;
    if (IsPhotoBuild(a)) return RunBuildPhotos(a, out, err);
    const std::string path = OneDescription(a, CommandUsage("build"));
    std::string target = a.Value("--output");
    if (target.empty()) {
      const size_t dot = path.rfind('.');
      target = (dot != std::string::npos && dot > DirName(path).size() ? path.substr(0, dot) : path) + ".scr";
    }
    ItemRegistry registry;
    ShowDescription show;
    show.strict = a.Has("--strict");
    ReadDescription(path, show);
    ReportWarnings(show, err);
    const std::string runtime = CheckRuntime(a.Value("--runtime"));
    if (runtime == target) Fail(kExitUsage, "the output " + target + " is the runtime itself");
    PreparePictures(show, out);
    CheckForTheSaver(show, out);  // on the pictures as they are prepared
    AttachEmbeddedFiles(show);

    AtomicOutput output(target);
    FILE* in = OpenForReading(runtime);
    if (!in) Fail(kExitRuntime, "runtime " + runtime + " cannot be read");
    std::vector<char> buffer(1 << 16);
    uint64_t copied = 0;
    for (size_t got; (got = fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
      if (fwrite(buffer.data(), 1, got, output.stream()) != got) {
        fclose(in);
        Fail(kExitIo, target + ": write failed");
      }
      copied += got;
    }
    fclose(in);
    if (copied != kPayloadOffset) Fail(kExitRuntime, "runtime " + runtime + " changed while it was copied");
    StdioFile file(output.stream());
    file.writeBehind = true;  // the commit syncs the file
    try {
      CArchive ar(&file, CArchive::store, 1 << 16);
      WriteShow(ar, show.items, show.version, nullptr, &show.form);
      ar.Close();
    } catch (const CFileException&) {
      Fail(kExitIo, target + ": write failed (is the disk full?)");
    } catch (const CException&) {
      Fail(kExitInvalidShow, path + ": the show could not be written");
    }
    output.Commit();
    fprintf(out, "showpack: wrote %s: %d items, version %s, show %s bytes after the runtime\n", target.c_str(),
            show.items.GetSize(), FormatVersion(show.version).c_str(), Thousands(file.position).c_str());
    return kExitOk;
  } catch (const ShowpackError& e) {
    return Report(e, err);
  } catch (const CMemoryException&) {
    return Report({kExitIo, "out of memory"}, err);
  }
}

int RunDump(int argc, char** argv, FILE* out, FILE* err) {
  try {
    const ParsedOptions a = ParseOptions(kDumpOptions, argc, argv);
    if (a.Has("--help")) return fputs(CommandUsage("dump"), out), kExitOk;
    if (a.operands.size() != 1) Fail(kExitUsage, std::string("give one .scr to dump\n") + CommandUsage("dump"));
    if (!a.Has("--output")) Fail(kExitUsage, std::string("give the folder to write with -o DIR\n") + CommandUsage("dump"));
    ItemRegistry registry;
    ScrShow show;
    ReadScr(a.operands[0], show);
    const std::string written = DumpShow(show, a.Value("--output"));
    fprintf(out, "showpack: wrote %s: %d items, version %s\n", written.c_str(), show.items.GetSize(),
            FormatVersion(show.version).c_str());
    return kExitOk;
  } catch (const ShowpackError& e) {
    return Report(e, err);
  }
}

// No input ends the tool with an abort: whatever a command did not turn into its own message is
// reported here with the exit code of its kind.
int ShowpackMain(int argc, char** argv, FILE* out, FILE* err) {
  g_toolDir = ExecutableDir(argc > 0 ? argv[0] : nullptr);
  try {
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
    return Report({kExitInvalidShow, std::string("the description could not be handled: ") + e.what()}, err);
  }
}
