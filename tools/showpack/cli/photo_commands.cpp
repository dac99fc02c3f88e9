/*
 * Turns folders and files of pictures into a show, in two ways. RunNew writes the generated
 * description to disk for editing; RunBuildPhotos loads the same kind of text from memory and
 * builds the screen saver at once. Both read their options through PhotoOptions and generate
 * through MakeShow, so the same arguments mean the same show, and IsPhotoBuild tells whether a
 * build command line is of the second kind. Failures arrive either as a Result, passed to
 * PrintResult, or as a ShowpackError, caught at the end of each command.
 */
#include "tools/showpack/cli/photo_commands.h"

#include <filesystem>
#include <string>
#include <vector>

#include "tools/showpack/api/showpack.h"
#include "tools/showpack/cli/commands.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/photos/photo_show.h"

namespace fs = std::filesystem;

// Shared as the extra group of kNewOptions and searched by IsPhotoBuild: a row added here also
// makes a build that uses it a photo build.
constexpr CommandOption kPhotoOptionList[kPhotoOptionCount] = {
    {"--order", 0, "name|date", "by file name (default), or by the date taken (EXIF), else file time", false},
    {"--effect", 0, "NAME|random",
     "one transition for every picture (showpack effect --list), or a new\nrandom one each time; default: a rotation of "
     "effects suited to photos",
     false},
    {"--delay", 0, "SECONDS", "how long each picture stays (default 5; decimals allowed)", false},
    {"--title", 0, "TEXT", "an opening text picture", true},
    {"--music", 0, "FILE", "a sound or music file (WAV, MP3, MIDI) played in a loop from the start", false},
};
// Rows without an initializer are zeroed, so a count that is too large leaves a null name at the
// end. One that is too small does not compile in the first place.
static_assert(kPhotoOptionList[kPhotoOptionCount - 1].name != nullptr, "kPhotoOptionCount counts them all");

namespace {

const CommandOption kNewOptionList[] = {
    {"--output", 'o', "SHOW.json", "the description to write", false},
    {"--force", 0, nullptr, "write over SHOW.json when it exists (its edits are lost)", false},
};

// The photo show that a command line asks for.
PhotoShowOptions PhotoOptions(const ParsedOptions& a) {
  PhotoShowOptions o;
  o.inputs = a.operands;
  o.output = a.Value("--output");
  o.order = a.Choice("--order", {"name", "date"}, "name");
  if (a.Has("--effect")) {
    // Every name that 'showpack effect --list' gives, and "random".
    const std::string effect = a.Value("--effect");
    int32_t id;
    // Find accepts any spelling the table knows; NameOf then turns the number back into the one
    // main name, so the description does not depend on how it was typed.
    if (!kEffects.Find(effect, id)) {
      const std::string hint = kEffects.Suggest(effect);
      Fail(kExitUsage, "--effect: no effect \"" + effect + "\"" + (hint.empty() ? "" : "; " + hint) +
                           " (showpack effect --list lists them)");
    }
    o.effect = kEffects.NameOf(id);
  }
  // Adding 0.5 rounds to the nearest millisecond: 0.0126 s gives 12.6, then 13.1, and is cut to
  // 13. The most, 86400 s, is 86,400,000 ms and fits an int.
  o.delayMs = (int)(a.Number("--delay", 5, 0, 86400) * 1000 + 0.5);
  o.title = a.Value("--title");
  o.music = a.Value("--music");
  // Not an option of showpack new, where this is the empty string.
  o.runtime = a.Value("--runtime");
  return o;
}

// Ignores case, so "SHOW.JSON" counts. The length test keeps the substr start from wrapping
// around.
bool EndsWithJson(const std::string& s) {
  if (s.size() < 5) return false;
  std::string end = s.substr(s.size() - 5);
  for (char& c : end) c = (char)tolower((unsigned char)c);
  return end == ".json";
}

// The photo show's description for folder; what was skipped is listed on err.
showpack::Result MakeShow(const PhotoShowOptions& o, const std::string& folder, showpack::PhotoShow& made, FILE* err) {
  const showpack::Result r = showpack::MakePhotoShow(o, folder, made, err);
  // Listed before the caller looks at the result, so the reasons are seen even when the call
  // failed.
  for (const std::string& s : made.scan.skipped) fprintf(err, "showpack: skipped %s\n", s.c_str());
  return r;
}

}  // namespace

const CommandOptions kNewOptions = {
    "usage: showpack new PHOTOS... -o SHOW.json [--force] [--order name|date] [--effect NAME|random]\n"
    "                    [--delay SECONDS] [--title TEXT] [--music FILE]\n"
    "\n"
    "Writes a show description that builds as it is: every picture (BMP, JPEG, PNG, PCX, TGA,\n"
    "checked by content) in the folders and files named, each fitted to the screen over black,\n"
    "shown with a transition and held, the whole looped forever. The pictures are referenced\n"
    "(paths relative to SHOW.json), not copied. Files that are no picture are listed and skipped.\n"
    "A picture smaller than half of a 1280x720 screen is shown at twice its size, not fitted.\n",
    kNewOptionList, sizeof kNewOptionList / sizeof kNewOptionList[0],
    "Exit codes: 0 done, 1 no picture found (or a bad music file), 2 wrong command line.\n",
    kPhotoOptionList, kPhotoOptionCount, true};

// The checks run from cheap to costly, and the disk is first touched once the whole text exists: a
// refused or failed show leaves no folder or file behind.
int RunNew(int argc, char** argv, FILE* out, FILE* err) {
  try {
    const ParsedOptions a = ParseOptions(kNewOptions, argc, argv);
    if (a.Has("--help")) return fputs(OptionUsageText(kNewOptions), out), kExitOk;
    const PhotoShowOptions o = PhotoOptions(a);
    if (o.output.empty())
      Fail(kExitUsage, std::string("give the description to write with -o SHOW.json\n") + OptionUsageText(kNewOptions));
    uint64_t size;
    std::error_code ec;
    // fs::exists also catches what is no regular file, such as a folder of that name; with ec it
    // reports trouble without throwing.
    if (!a.Has("--force") && (RegularFileSize(o.output, size) || fs::exists(o.output, ec)))
      Fail(kExitUsage, o.output + " exists: it is left as it is (give --force to write over it and lose its edits)");
    showpack::PhotoShow made;
    // The output's folder is passed because the picture paths are written relative to it.
    const showpack::Result r = MakeShow(o, DirName(o.output), made, err);
    if (!r.ok()) return PrintResult(r, out, err);
    const std::string& text = made.text;
    // An empty folder name means the current folder, which needs no making.
    if (!DirName(o.output).empty() && !MakeDirectories(DirName(o.output)))
      Fail(kExitIo, DirName(o.output) + ": the folder cannot be made");
    AtomicOutput output(o.output);
    // A short write throws here, so Commit is reached only when the stream took every byte.
    if (fwrite(text.data(), 1, text.size(), output.stream()) != text.size()) Fail(kExitIo, o.output + ": write failed");
    output.Commit();
    fprintf(out, "showpack: wrote %s: %zu pictures%s, %zu skipped\n", o.output.c_str(), made.scan.photos.size(),
            o.order == "date" ? " by date" : "", made.scan.skipped.size());
    return kExitOk;
  } catch (const ShowpackError& e) {
    fprintf(err, "showpack: %s\n", e.message.c_str());
    return e.exitCode;
  }
}

bool IsPhotoBuild(const ParsedOptions& a) {
  // One photo option settles it, whatever the operands are.
  for (size_t i = 0; i < kPhotoOptionCount; ++i)
    if (a.Has(kPhotoOptionList[i].name)) return true;
  // No operand gives false, several give true; a single one is looked at below.
  if (a.operands.size() != 1) return a.operands.size() > 1;
  std::error_code ec;
  // "holiday" and a folder called "trip.json" are photos. "show.json" is a description even when
  // it does not exist, so the other build gets to report it.
  return !EndsWithJson(a.operands[0]) || fs::is_directory(fs::u8path(a.operands[0]), ec);  // paths are UTF-8
}

// The photos' description is read as it is made, its paths relative to the current folder: no
// file is written but the screen saver.
int RunBuildPhotos(const ParsedOptions& a, FILE* out, FILE* err) {
  try {
    const PhotoShowOptions o = PhotoOptions(a);
    if (o.output.empty())
      Fail(kExitUsage, std::string("give the screen saver to write with -o NAME.scr\n") +
                           "usage: showpack build PHOTOS... -o NAME.scr [--runtime PATH] [the options of showpack new]\n");
    showpack::PhotoShow made;
    // The empty folder keeps paths relative to the current one, matching the empty strings given
    // to LoadDescriptionText below.
    const showpack::Result r = MakeShow(o, "", made, err);
    if (!r.ok()) return PrintResult(r, out, err);
    std::unique_ptr<showpack::Show> show;
    showpack::LoadSettings settings;
    settings.strict = a.Has("--strict");
    // Any nonzero code ends the build here. This must come before BuildAndReport, which
    // dereferences show.
    if (const int code = PrintResult(showpack::LoadDescriptionText(made.text, "", "", settings, show), out, err))
      return code;
    // Whether --runtime was given is passed along separately, as RuntimeOf yields a path in both
    // cases.
    const int code = BuildAndReport(*show, RuntimeOf(a), a.Has("--runtime"), o.output, out, err);
    // The picture count follows only a successful build; otherwise the errors already printed
    // stand alone.
    if (code == kExitOk)
      fprintf(out, "showpack: %zu pictures, %zu skipped\n", made.scan.photos.size(), made.scan.skipped.size());
    return code;
  } catch (const ShowpackError& e) {
    fprintf(err, "showpack: %s\n", e.message.c_str());
    return e.exitCode;
  }
}
