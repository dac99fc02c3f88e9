#include "tools/showpack/cli/command_table.h"

#include <string.h>

#include <string>
#include <vector>

#include "tools/showpack/cli/commands.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/cli/suggest.h"

#if defined(SS_SHOWPACK_EFFECT) && __has_include("tools/showpack/cli/effect_cmd.h")
#include "tools/showpack/cli/effect_cmd.h"
#define HAVE_EFFECT_COMMAND 1
#endif
#include "tools/showpack/photos/photo_show.h"
#ifdef SS_SHOWPACK_RENDER
#include "tools/showpack/render/render_cmd.h"
#endif
#ifdef SS_SHOWPACK_STUDIO
#include "tools/showpack/studio/studio_cmd.h"
#endif

namespace {

const char kBuildUsage[] =
    "usage: showpack build SHOW.json [-o NAME.scr] [--runtime PATH] [--strict]\n"
    "\n"
    "Reads the show description SHOW.json and the files it names (paths relative to SHOW.json),\n"
    "checks all of it, and writes NAME.scr: a copy of the runtime followed by the show.\n"
    "  -o, --output NAME.scr  the screen saver to write (default: SHOW.scr beside SHOW.json);\n"
    "                         it is replaced only when the new one is complete\n"
    "  --runtime PATH         the runtime to copy (default: showsaver.scr beside showpack);\n"
    "                         it must be exactly 520,192 bytes\n"
    "  --strict               refuse values that a show can store but a person hardly means\n"
    "                         (an effect id of 200, a negative size), which are otherwise kept\n"
    "                         with a warning\n"
    "  -h, --help             this text\n"
    "Pictures are made ready as the description says (upright, maxSize, keepMetadata).\n"
    "\n"
    "  showpack build PHOTOS... -o NAME.scr [OPTIONS]  makes a photo show at once; the options\n"
    "                         are those of 'showpack new --help'\n";

const char kDumpUsage[] =
    "usage: showpack dump NAME.scr -o DIR\n"
    "\n"
    "Reads the show of a screen saver and writes DIR/show.json with its embedded pictures and\n"
    "media beside it. Building DIR/show.json again gives the same show, byte for byte.\n"
    "  -o, --output DIR  the folder to write (made when missing; files in it are replaced)\n"
    "  -h, --help        this text\n";

const char kValidateUsage[] =
    "usage: showpack validate SHOW.json [--runtime PATH] [--strict]\n"
    "\n"
    "Makes every check that build makes on the description and the files it names, and writes\n"
    "nothing. With --runtime the runtime is checked as well.\n"
    "  --runtime PATH  the runtime to check (exactly 520,192 bytes)\n"
    "  --strict        refuse values that a show can store but a person hardly means, which are\n"
    "                  otherwise kept with a warning and exit 0\n"
    "  -h, --help      this text\n";

const char kHelpUsage[] =
    "usage: showpack help [COMMAND]\n"
    "\n"
    "Prints the tool's help, or the usage of COMMAND (the same as 'showpack COMMAND --help').\n";

int RunHelp(int, char**, FILE*, FILE*);

}  // namespace

const ShowpackCommand kShowpackCommands[] = {
    {"new", "new PHOTOS... -o SHOW.json [OPTIONS]", "write a photo show's description", NewUsage(), RunNew},
    {"build", "build SHOW.json|PHOTOS... -o NAME.scr", "make a screen saver from a description or photos",
     kBuildUsage, RunBuild},
    {"dump", "dump NAME.scr -o DIR", "write DIR/show.json and the embedded files", kDumpUsage, RunDump},
    {"validate", "validate SHOW.json [--runtime PATH]", "check a description without writing", kValidateUsage,
     RunValidate},
#ifdef SS_SHOWPACK_RENDER
    {"render", "render SHOW.json|NAME.scr -o OUT.mp4|OUT.gif|DIR", "play a show into a video or pictures",
     RenderUsage(), RunRender},
#endif
#ifdef SS_SHOWPACK_STUDIO
    {"studio", "studio [SHOW.json | FOLDER]", "edit a show in the browser", StudioUsage(), RunStudio},
#endif
#ifdef HAVE_EFFECT_COMMAND
    {"effect", "effect ID|NAME ... -o DIR | --list", "preview a transition effect as pictures; list them",
     kEffectUsage, RunEffectCommand},
#endif
    {"help", "help [COMMAND]", "this text, or the usage of a command", kHelpUsage, RunHelp},
};
const int kShowpackCommandCount = (int)(sizeof kShowpackCommands / sizeof kShowpackCommands[0]);

const ShowpackCommand* FindCommand(const char* name) {
  for (int i = 0; i < kShowpackCommandCount; ++i)
    if (!strcmp(kShowpackCommands[i].name, name)) return &kShowpackCommands[i];
  return nullptr;
}

const char* CommandUsage(const char* name) {
  const ShowpackCommand* c = FindCommand(name);
  return c ? c->usage : "";
}

namespace {

std::string ToolHelp() {
  size_t width = 0;
  for (int i = 0; i < kShowpackCommandCount; ++i) width = std::max(width, strlen(kShowpackCommands[i].synopsis));
  std::string text =
      "showpack - makes screen savers from show descriptions, and reads them back\n"
      "\n"
      "usage: showpack COMMAND [ARGS]\n"
      "\n"
      "commands:\n";
  for (int i = 0; i < kShowpackCommandCount; ++i) {
    const ShowpackCommand& c = kShowpackCommands[i];
    text += "  " + std::string(c.synopsis) + std::string(width - strlen(c.synopsis) + 3, ' ') + c.summary + "\n";
  }
  text +=
      "\n"
      "'showpack COMMAND --help' tells more. The description format is in docs/show-format.md.\n"
      "Exit codes: 0 done, 1 the description or a file it names is wrong, 2 wrong command line,\n"
      "3 the runtime is missing or not a runtime, 4 a file could not be written or a .scr not read.\n";
  return text;
}

bool IsHelpOption(const char* arg) { return !strcmp(arg, "-h") || !strcmp(arg, "--help"); }

int UnknownCommand(const char* name, FILE* err) {
  std::vector<std::string> names;
  for (int i = 0; i < kShowpackCommandCount; ++i) names.push_back(kShowpackCommands[i].name);
  std::vector<std::string> near;
  for (size_t i : NearestNames(name, names)) near.push_back(names[i]);
  const std::string hint = DidYouMean(near);
  fprintf(err, "showpack: unknown command \"%s\"%s\n\n%s", name, hint.empty() ? "" : ("; " + hint).c_str(),
          ToolHelp().c_str());
  return kExitUsage;
}

// 'showpack help [COMMAND]': the usage of COMMAND; 'showpack help --help': its own.
int RunHelp(int argc, char** argv, FILE* out, FILE* err) {
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    if (IsHelpOption(argv[i])) {
      help = true;
      continue;
    }
    const ShowpackCommand* c = FindCommand(argv[i]);
    if (!c) return UnknownCommand(argv[i], err);
    fputs(c->usage, out);
    return kExitOk;
  }
  fputs(help ? kHelpUsage : ToolHelp().c_str(), out);
  return kExitOk;
}

}  // namespace

int DispatchCommand(int argc, char** argv, FILE* out, FILE* err) {
  bool help = false;
  int at = 0;  // the command's position: the first argument that does not ask for help
  for (int i = 1; i < argc; ++i) {
    if (IsHelpOption(argv[i]))
      help = true;
    else if (!at)
      at = i;
  }
  if (!at) {
    fputs(ToolHelp().c_str(), help ? out : err);
    return help ? kExitOk : kExitUsage;
  }
  const ShowpackCommand* command = FindCommand(argv[at]);
  if (!command) return UnknownCommand(argv[at], err);
  if (command->run == RunHelp) {  // the help options may stand before it: pass them all on
    std::vector<char*> args(argv + at, argv + argc);
    for (int i = 1; i < at; ++i) args.push_back(argv[i]);
    return RunHelp((int)args.size(), args.data(), out, err);
  }
  if (help) {
    fputs(command->usage, out);
    return kExitOk;
  }
  return command->run(argc - at, argv + at, out, err);
}
