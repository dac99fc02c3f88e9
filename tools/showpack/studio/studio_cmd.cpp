/*
 * Turns a command line into a running studio: the operand becomes a description path, the lock is
 * taken, a folder of photos may get its first description, and the server runs until a signal or
 * the page stops it. The lock comes before anything is written, so a second studio on the same
 * show fails without touching it. The address can be published only after the port is bound, and
 * g_server is set before the handlers that read it are installed. Failures travel as ShowpackError
 * to the end of RunStudio, which prints them and returns their exit code.
 */
#include "tools/showpack/studio/studio_cmd.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif
#include <sys/stat.h>

#include <string>

#include "tools/showpack/api/showpack.h"
#include "tools/showpack/cli/options.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/studio/open_browser.h"
#include "tools/showpack/studio/studio_lock.h"
#include "tools/showpack/studio/studio_server.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const CommandOption kStudioOptionList[] = {
    {"SHOW.json", 0, nullptr, "the description to edit (made on the first save when it does not exist)", false},
    {"FOLDER", 0, nullptr, "edit FOLDER/show.json (default: the current folder)", false},
    {"--port", 0, "N", "listen on port N of 127.0.0.1 (default: a free port)", false},
    {"--no-open", 0, nullptr, "print the page's address but do not open a browser", false},
};

// Console and signal handlers take no argument of ours, so they reach the server through this
// pointer; it is null until the port is bound and again once Run has returned.
StudioServer* g_server = nullptr;


#ifdef _WIN32
// TRUE reports the event as handled, so the default handler, which would end the process at once,
// is not called and RunStudio can finish in its own order.
BOOL WINAPI OnConsoleControl(DWORD) {
  if (g_server) g_server->Stop();
  return TRUE;
}
#else
void OnSignal(int) {
  if (g_server) g_server->Stop();
}
#endif

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The description a command line names: a .json file (existing or to be made in an existing
// folder), or show.json in a folder.
std::string DescriptionOf(const std::string& given) {
  // No operand gives "show.json" in the current folder; "photos" and "photos/" both give
  // "photos/show.json".
  if (given.empty() || IsDirectory(given)) {
    std::string folder = given.empty() ? "" : given;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + "show.json";
  }
  uint64_t size;
  // The size itself is not used, only whether a regular file is there. The .json ending is asked
  // of a missing file alone: an existing "show.txt" is accepted, a missing one is refused. The
  // length test keeps size() - 5 from wrapping on short names.
  if (!RegularFileSize(given, size)) {
    const std::string folder = DirName(given);
    if (!folder.empty() && !IsDirectory(folder)) Fail(kExitUsage, "no folder " + folder + " for " + given);
    if (given.size() < 5 || given.compare(given.size() - 5, 5, ".json") != 0)
      Fail(kExitUsage, given + " does not exist; name a folder, or a new SHOW.json to make");
  }
  return given;
}

}  // namespace

const CommandOptions kStudioOptions = {
    "usage: showpack studio [SHOW.json | FOLDER] [--port N] [--no-open]\n"
    "\n"
    "Edits a show in your browser: a page served by showpack on this machine only. Add pictures\n"
    "by dropping them on the page, order the slides, choose each one's effect (previewed on the\n"
    "slide and the one before it), delay, placement, texts, music and link, and build the .scr.\n"
    "The page saves an ordinary show description, which build, validate and a text editor read.\n",
    kStudioOptionList, sizeof kStudioOptionList / sizeof kStudioOptionList[0],
    "Uploaded files are stored in the description's folder. The address carries a secret token:\n"
    "only a page holding it is answered. Stop with Ctrl+C or the page's Quit button.\n",
    nullptr, 0, false};

// A folder of photos without a description starts as the show 'showpack new FOLDER' makes of
// them, written at once, rather than as an empty storyboard. A folder without pictures is left as
// it is (the first save makes the description).
bool StartPhotoShow(const std::string& folder, const std::string& description, FILE* out) {
  PhotoShowOptions o;
  o.inputs = {folder.empty() ? "." : folder};
  showpack::PhotoShow made;
  // Whatever makes MakePhotoShow fail, not just a lack of pictures, ends here quietly, before the
  // output is opened.
  if (!showpack::MakePhotoShow(o, DirName(description), made).ok()) return false;
  AtomicOutput output(description);
  if (fwrite(made.text.data(), 1, made.text.size(), output.stream()) != made.text.size())
    Fail(kExitIo, description + ": write failed");
  output.Commit();
  fprintf(out, "showpack studio: made %s of the %zu pictures in %s, as showpack new does\n", description.c_str(),
          made.scan.photos.size(), folder.empty() ? "this folder" : folder.c_str());
  return true;
}

int RunStudio(int argc, char** argv, FILE* out, FILE* err) {
  try {
    const ParsedOptions a = ParseOptions(kStudioOptions, argc, argv);
    if (a.Has("--help")) return fputs(OptionUsageText(kStudioOptions), out), kExitOk;
    // 0 lies outside the accepted range, so it can only mean that --port was left out; the message
    // for a failed Bind relies on that too.
    const int port = (int)a.Whole("--port", 0, 1, 65535);
    const bool open = !a.Has("--no-open");
    if (a.operands.size() > 1)
      Fail(kExitUsage, std::string("give one show description or folder\n") + OptionUsageText(kStudioOptions));
    const std::string given = a.operands.empty() ? "" : a.operands[0];
    const std::string description = DescriptionOf(given);
    StudioLock lock(description);
    std::string why;
    // The port is not known yet, so "starting" holds the address's place in the lock file until
    // Update below.
    if (!lock.Acquire("starting", why)) Fail(kExitUsage, why);
    struct stat st;
    // Only a folder operand is filled from its photos; a missing SHOW.json named outright waits
    // for the first save. The result is ignored because the studio opens either way.
    if ((given.empty() || IsDirectory(given)) && stat(description.c_str(), &st) != 0) StartPhotoShow(given, description, out);
    const std::string token = NewStudioToken();
    StudioServer server(description, token);
    if (!server.Bind(port))
      Fail(kExitIo, port ? "port " + std::to_string(port) + " of 127.0.0.1 cannot be had (in use?); choose another or leave --port out"
                         : "no port of 127.0.0.1 can be had");
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    lock.Update(address);
    g_server = &server;
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
#endif
    fprintf(out, "showpack studio: editing %s\n", description.c_str());
    fprintf(out, "open %s?token=%s\n", address.c_str(), token.c_str());
    fprintf(out, "(Ctrl+C or the page's Quit button stops it)\n");
    // Run blocks until the studio stops, so without this a piped or redirected output could hold
    // the address back until then.
    fflush(out);
    BrowserOpener browser;
    if (open && !browser.Open(address + "?token=" + token))
      fprintf(out, "no browser could be opened: open the address above\n");
    fflush(out);
    const bool ended = server.Run();
    // The server dies with this scope; clearing the pointer makes a later Ctrl+C do nothing
    // instead of reaching a destroyed object.
    g_server = nullptr;
    if (!ended) {
      // A build under way cannot be cut: the process ends without waiting for it. The target is
      // never replaced half made; the temporary file beside it stays.
      fprintf(out, "showpack studio: stopped; the build under way was abandoned\n");
      // _exit neither flushes stdio nor runs destructors, so the message must be flushed and the
      // lock released by hand, or the lock file would be left behind.
      fflush(out);
      lock.Release();
      _exit(kExitOk);
    }
    fprintf(out, "showpack studio: stopped\n");
    return kExitOk;
  } catch (const ShowpackError& e) {
    // The lock's destructor has already run by now, so a start that fails after Acquire leaves no
    // lock file.
    fprintf(err, "showpack: %s\n", e.message.c_str());
    return e.exitCode;
  }
}
