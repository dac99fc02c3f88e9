/*
 * Finds the command a command line names and runs it, or prints help. The table of commands drives
 * the lookup, the tool's help and the suggestions for a mistyped name, so an entry added there
 * shows up in all of them. DispatchCommand settles help requests first and otherwise passes the
 * arguments on, starting at the command's name. The help command is both an entry of the table and
 * a reader of it.
 */
#include "tools/showpack/cli/command_table.h"

#include <string.h>

#include <string>
#include <vector>

#include "tools/showpack/cli/commands.h"
#include "tools/showpack/cli/options.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/cli/suggest.h"

#if defined(SS_SHOWPACK_EFFECT) && __has_include("tools/showpack/cli/effect_cmd.h")
#include "tools/showpack/cli/effect_cmd.h"
// Set only when the header was really found, so the table's entry below cannot name a function
// that was never declared.
#define HAVE_EFFECT_COMMAND 1
#endif
#include "tools/showpack/cli/photo_commands.h"
#ifdef SS_SHOWPACK_RENDER
#include "tools/showpack/render/render_cmd.h"
#endif
#ifdef SS_SHOWPACK_STUDIO
#include "tools/showpack/studio/studio_cmd.h"
#endif

namespace {

const CommandOptions kHelpOptions = {
    "usage: showpack help [COMMAND]\n"
    "\n"
    "Prints the tool's help, or the usage of COMMAND (the same as 'showpack COMMAND --help').\n",
    nullptr, 0, "", nullptr, 0, false};

// Declared ahead because the table needs its address, while its body needs the table.
int RunHelp(int, char**, FILE*, FILE*);

}  // namespace

// The order here is the order in the help. FindCommand takes the first match, so names must
// differ. Only pointers are kept, so the usage texts must last as long as the program.
const ShowpackCommand kShowpackCommands[] = {
    {"new", "new PHOTOS... -o SHOW.json [OPTIONS]", "write a photo show's description", OptionUsageText(kNewOptions), RunNew},
    {"build", "build SHOW.json|PHOTOS... -o NAME.scr", "make a screen saver from a description or photos",
     OptionUsageText(kBuildOptions), RunBuild},
    {"dump", "dump NAME.scr -o DIR", "write DIR/show.json and the embedded files", OptionUsageText(kDumpOptions), RunDump},
    {"validate", "validate SHOW.json [--runtime PATH]", "check a description without writing", OptionUsageText(kValidateOptions),
     RunValidate},
#ifdef SS_SHOWPACK_RENDER
    {"render", "render SHOW.json|NAME.scr -o OUT.mp4|OUT.gif|DIR", "play a show into a video or pictures",
     OptionUsageText(kRenderOptions), RunRender},
#endif
#ifdef SS_SHOWPACK_STUDIO
    {"studio", "studio [SHOW.json | FOLDER]", "edit a show in the browser", OptionUsageText(kStudioOptions), RunStudio},
#endif
#ifdef HAVE_EFFECT_COMMAND
    {"effect", "effect ID|NAME ... -o DIR | --list", "preview a transition effect as pictures; list them",
     OptionUsageText(kEffectOptions), RunEffectCommand},
#endif
    {"help", "help [COMMAND]", "this text, or the usage of a command", OptionUsageText(kHelpOptions), RunHelp},
};
// Computed from the array, so the entries that depend on build switches are counted only when they
// are in.
const int kShowpackCommandCount = (int)(sizeof kShowpackCommands / sizeof kShowpackCommands[0]);

// The match is exact, case included, and name must not be null.
const ShowpackCommand* FindCommand(const char* name) {
  for (int i = 0; i < kShowpackCommandCount; ++i)
    if (!strcmp(kShowpackCommands[i].name, name)) return &kShowpackCommands[i];
  return nullptr;
}

const char* CommandUsage(const char* name) {
  const ShowpackCommand* c = FindCommand(name);
  // "" rather than nullptr, so callers can add the result to a std::string without a check.
  return c ? c->usage : "";
}

namespace {

std::string ToolHelp() {
  // The first loop finds the widest synopsis, and the second pads each one to it plus three
  // spaces. With "build SHOW.json|PHOTOS... -o NAME.scr" the widest at 37 characters, "help
  // [COMMAND]" with 14 gets 37 - 14 + 3 = 26 spaces.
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
  // NearestNames gives positions in names, which are turned back into the names for the hint.
  for (size_t i : NearestNames(name, names)) near.push_back(names[i]);
  const std::string hint = DidYouMean(near);
  fprintf(err, "showpack: unknown command \"%s\"%s\n\n%s", name, hint.empty() ? "" : ("; " + hint).c_str(),
          ToolHelp().c_str());
  return kExitUsage;
}

// 'showpack help [COMMAND]': the usage of COMMAND; 'showpack help --help': its own.
int RunHelp(int argc, char** argv, FILE* out, FILE* err) {
  // The first argument that is not a help option decides, and later ones are ignored: 'help --help
  // build' prints the usage of build. help matters only when no command is named.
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
  fputs(help ? OptionUsageText(kHelpOptions) : ToolHelp().c_str(), out);
  return kExitOk;
}

}  // namespace

int DispatchCommand(int argc, char** argv, FILE* out, FILE* err) {
  bool help = false;
  // 0 can mean "none yet", since argv[0] is the program and never a command.
  int at = 0;  // the command's position: the first argument that does not ask for help
  for (int i = 1; i < argc; ++i) {
    // Each argument is looked at, so a help option counts even where another option's value would
    // stand.
    if (IsHelpOption(argv[i]))
      help = true;
    else if (!at)
      at = i;
  }
  // Asked for, the help goes to out and is a success; with no arguments at all it goes to err as a
  // usage error.
  if (!at) {
    fputs(ToolHelp().c_str(), help ? out : err);
    return help ? kExitOk : kExitUsage;
  }
  const ShowpackCommand* command = FindCommand(argv[at]);
  if (!command) return UnknownCommand(argv[at], err);
  if (command->run == RunHelp) {  // the help options may stand before it: pass them all on
    std::vector<char*> args(argv + at, argv + argc);
    // Everything before at is a help option, or at would be smaller. '--help help build' reaches
    // RunHelp as 'help build --help'.
    for (int i = 1; i < at; ++i) args.push_back(argv[i]);
    return RunHelp((int)args.size(), args.data(), out, err);
  }
  if (help) {
    fputs(command->usage, out);
    return kExitOk;
  }
  // No help option was given, so at is 1 here and only the program's name is cut off: 'showpack
  // build a.json' arrives as argc 2 with argv[0] "build".
  return command->run(argc - at, argv + at, out, err);
}
