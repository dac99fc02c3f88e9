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
#include "tools/showpack/description/description.h"
#include "tools/showpack/scr/dump.h"
#include "tools/showpack/scr/embedded_sources.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/photos/photo_show.h"
#include "tools/showpack/check/show_pass.h"

namespace {

struct Args {
  std::vector<std::string> positional;
  std::string output, runtime;
  bool help = false;
  bool strict = false;  // unusual values are errors, not warnings
};

// Options take their value as the next argument or after '='.
Args ParseArgs(int argc, char** argv, bool takesRuntime) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i], value;
    const size_t eq = arg.find('=');
    const bool longOption = arg.compare(0, 2, "--") == 0;
    if (longOption && eq != std::string::npos) value = arg.substr(eq + 1), arg = arg.substr(0, eq);
    auto takeValue = [&](std::string& into) {
      if (!value.empty() || (longOption && eq != std::string::npos)) {
        into = value;
      } else {
        if (i + 1 >= argc) Fail(kExitUsage, arg + " needs a value");
        into = argv[++i];
      }
      if (into.empty()) Fail(kExitUsage, arg + " needs a value");
    };
    if (arg == "-h" || arg == "--help") a.help = true;
    else if (arg == "-o" || arg == "--output") takeValue(a.output);
    else if (arg == "--runtime" && takesRuntime) takeValue(a.runtime);
    else if (arg == "--strict" && takesRuntime) a.strict = true;
    else if (arg.size() > 1 && arg[0] == '-') Fail(kExitUsage, "unknown option " + arg);
    else a.positional.push_back(arg);
  }
  return a;
}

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

// The pass's end: the saver's problems thrown, what its checks mended reported on out.
void FinishPass(ShowPass& pass, const ShowDescription& show, FILE* out) {
  for (const std::string& n : pass.Finish()) fprintf(out, "showpack: note: %s: %s\n", show.file.c_str(), n.c_str());
}

int Report(const ShowpackError& e, FILE* err) {
  fprintf(err, "showpack: %s\n", e.message.c_str());
  return e.exitCode;
}

std::string OneDescription(const Args& a, const char* help) {
  if (a.positional.size() != 1)
    Fail(kExitUsage, std::string(a.positional.empty() ? "no show description given" : "more than one description given") +
                         "\n" + help);
  return a.positional[0];
}

}  // namespace

int RunValidate(int argc, char** argv, FILE* out, FILE* err) {
  try {
    Args a = ParseArgs(argc, argv, true);
    if (a.help) return fputs(CommandUsage("validate"), out), kExitOk;
    if (!a.output.empty()) Fail(kExitUsage, "validate writes nothing; it takes no -o");
    const std::string path = OneDescription(a, CommandUsage("validate"));
    ItemRegistry registry;
    ShowDescription show;
    show.strict = a.strict;
    ReadDescription(path, show);
    ReportWarnings(show, err);
    ShowPass pass(show, out, ShowPass::Options());  // as build does: the checks see the pictures it would store
    FinishPass(pass, show, out);
    if (!a.runtime.empty()) CheckRuntime(a.runtime);
    fprintf(out, "%s: valid: %d items, version %s\n", path.c_str(), show.items.GetSize(),
            FormatVersion(show.version).c_str());
    return kExitOk;
  } catch (const ShowpackError& e) {
    return Report(e, err);
  }
}

int RunBuild(int argc, char** argv, FILE* out, FILE* err) {
  if (IsPhotoBuild(argc, argv)) return RunBuildPhotos(argc, argv, out, err);
  try {
    Args a = ParseArgs(argc, argv, true);
    if (a.help) return fputs(CommandUsage("build"), out), kExitOk;
    const std::string path = OneDescription(a, CommandUsage("build"));
    std::string target = a.output;
    if (target.empty()) {
      const size_t dot = path.rfind('.');
      target = (dot != std::string::npos && dot > DirName(path).size() ? path.substr(0, dot) : path) + ".scr";
    }
    ItemRegistry registry;
    ShowDescription show;
    show.strict = a.strict;
    ReadDescription(path, show);
    ReportWarnings(show, err);
    const std::string runtime = CheckRuntime(a.runtime);
    if (runtime == target) Fail(kExitUsage, "the output " + target + " is the runtime itself");
    // Each picture is made ready and checked on the workers a little ahead of the writer, which
    // writes what was checked; what the saver would refuse ends the build before it is committed.
    ShowPass pass(show, out, ShowPass::Options());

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
      WriteShow(ar, show.items, show.version, nullptr, &show.form, &pass);
      ar.Close();
    } catch (const CFileException&) {
      Fail(kExitIo, target + ": write failed (is the disk full?)");
    } catch (const CException&) {
      Fail(kExitInvalidShow, path + ": the show could not be written");
    }
    FinishPass(pass, show, out);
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
    Args a = ParseArgs(argc, argv, false);
    if (a.help) return fputs(CommandUsage("dump"), out), kExitOk;
    if (a.positional.size() != 1) Fail(kExitUsage, std::string("give one .scr to dump\n") + CommandUsage("dump"));
    if (a.output.empty()) Fail(kExitUsage, std::string("give the folder to write with -o DIR\n") + CommandUsage("dump"));
    ItemRegistry registry;
    ScrShow show;
    ReadScr(a.positional[0], show);
    const std::string written = DumpShow(show, a.output);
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
