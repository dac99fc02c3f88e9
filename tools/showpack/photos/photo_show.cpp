#include "tools/showpack/photos/photo_show.h"

#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "picture/rgb_image.h"
#include "tools/showpack/cli/commands.h"
#include "tools/showpack/check/content_check.h"
#include "tools/showpack/description/description.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/prepare/exif_reader.h"

namespace fs = std::filesystem;
using OJson = nlohmann::ordered_json;

const char* const kPhotoEffects[] = {"ColourMorph", "WipeRight", "PushLeft", "FadeFromBlack",
                                     "SplitOutVertical", "SlideFromBottom", "WipeDown", "PushUp"};
const int kPhotoEffectCount = (int)(sizeof kPhotoEffects / sizeof kPhotoEffects[0]);

namespace {

const char kNewHelp[] =
    "usage: showpack new PHOTOS... -o SHOW.json [--order name|date] [--effect NAME|random]\n"
    "                    [--delay SECONDS] [--title TEXT] [--music FILE]\n"
    "\n"
    "Writes a show description that builds as it is: every picture (BMP, JPEG, PNG, PCX, TGA,\n"
    "checked by content) in the folders and files named, each fitted to the screen over black,\n"
    "shown with a transition and held, the whole looped forever. The pictures are referenced\n"
    "(paths relative to SHOW.json), not copied. Files that are no picture are listed and skipped.\n"
    "  -o, --output SHOW.json  the description to write\n"
    "  --order name|date       by file name (default), or by the date taken (EXIF), else file time\n"
    "  --effect NAME|random    one transition for every picture (showpack effect --list), or a new\n"
    "                          random one each time; default: a rotation of effects suited to photos\n"
    "  --delay SECONDS         how long each picture stays (default 5; decimals allowed)\n"
    "  --title TEXT            an opening text picture\n"
    "  --music FILE            a sound or music file (WAV, MP3, MIDI) played in a loop from the start\n"
    "Exit codes: 0 done, 1 no picture found (or a bad music file), 2 wrong command line.\n";

const char kBuildPhotosHelp[] =
    "usage: showpack build PHOTOS... -o NAME.scr [--runtime PATH] [the options of showpack new]\n"
    "\n"
    "Makes the description 'showpack new' would make and builds it at once; nothing else is left.\n";

std::string Lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = strlen(suffix);
  return s.size() >= n && Lower(s.substr(s.size() - n)) == suffix;
}

bool ReadWhole(const std::string& path, std::vector<unsigned char>& bytes) {
  uint64_t size;
  if (!RegularFileSize(path, size) || size > kMaxEmbeddedFile) return false;
  FILE* f = OpenForReading(path);
  if (!f) return false;
  bytes.resize((size_t)size);
  const bool ok = fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  fclose(f);
  return ok;
}

std::string FileTime(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "";
  time_t t = st.st_mtime;
  struct tm* local = localtime(&t);
  if (!local) return "";
  char text[32];
  strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", local);
  return text;
}

// Checks one file; "" and the photo filled in, or why it is skipped.
std::string CheckPhoto(const std::string& path, FoundPhoto& photo) {
  std::vector<unsigned char> bytes;
  if (!ReadWhole(path, bytes)) return "cannot be read";
  if (bytes.empty()) return "empty file";
  std::vector<unsigned char> head(bytes.begin(), bytes.begin() + std::min(bytes.size(), kContentHeadBytes));
  const std::string why = CheckImageHead(head);
  if (!why.empty()) return why;
  RgbImage image;
  SIZE size;
  if (!image.ProbeSize(bytes.data(), (DWORD)bytes.size(), &size)) return "damaged: the picture does not decode";
  const ExifInfo exif = ReadExif(bytes.data(), bytes.size());
  photo.path = path;
  photo.width = size.cx;
  photo.height = size.cy;
  if (exif.orientation >= 5) std::swap(photo.width, photo.height);  // shown upright
  photo.sortDate = exif.dateTaken.empty() ? FileTime(path) : exif.dateTaken;
  return "";
}

bool NameLess(const std::string& a, const std::string& b) {
  const std::string la = Lower(a), lb = Lower(b);
  return la != lb ? la < lb : a < b;
}

std::string Relative(const std::string& path, const std::string& dir) {
  std::error_code ec;
  // Paths are UTF-8 on every system (showpack.exe runs in the UTF-8 code page): u8path, u8string.
  const fs::path base = fs::absolute(fs::u8path(dir.empty() ? "." : dir), ec);
  fs::path rel = fs::absolute(fs::u8path(path), ec).lexically_normal().lexically_relative(base.lexically_normal());
  if (rel.empty()) return fs::absolute(fs::u8path(path), ec).generic_u8string();
  return rel.generic_u8string();
}

// One item on one line, spaced as people write JSON: {"kind": "delay", "duration": 5000}.
std::string Line(const OJson& item) {
  const std::string compact = item.dump();
  std::string out;
  bool inString = false;
  for (size_t i = 0; i < compact.size(); ++i) {
    const char c = compact[i];
    out += c;
    if (inString) {
      if (c == '\\') out += compact[++i];
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == ':' || c == ',') {
      out += ' ';
    }
  }
  return out;
}

std::string Seconds(const std::string& text, int& ms) {
  char* end = nullptr;
  const double s = strtod(text.c_str(), &end);
  if (!end || *end || !(s >= 0) || s > 86400) return "--delay takes seconds from 0 to 86400, not \"" + text + "\"";
  ms = (int)(s * 1000 + 0.5);
  return "";
}

}  // namespace

PhotoShowOptions ParsePhotoOptions(int argc, char** argv, bool forBuild) {
  PhotoShowOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i], value;
    const size_t eq = arg.find('=');
    const bool hasEq = arg.compare(0, 2, "--") == 0 && eq != std::string::npos;
    if (hasEq) value = arg.substr(eq + 1), arg = arg.substr(0, eq);
    auto take = [&]() -> std::string {
      if (!hasEq) {
        if (i + 1 >= argc) Fail(kExitUsage, arg + " needs a value");
        value = argv[++i];
      }
      if (value.empty() && arg != "--title") Fail(kExitUsage, arg + " needs a value");
      return value;
    };
    if (arg == "-h" || arg == "--help") o.help = true;
    else if (arg == "-o" || arg == "--output") o.output = take();
    else if (arg == "--order") {
      o.order = Lower(take());
      if (o.order != "name" && o.order != "date") Fail(kExitUsage, "--order is name or date, not \"" + value + "\"");
    } else if (arg == "--effect") {
      o.effect = take();
      int32_t id;
      if (Lower(o.effect) == "random") o.effect = "random";
      else if (!kEffects.Find(o.effect, id) || id < 4) Fail(kExitUsage, "--effect: no effect \"" + o.effect + "\" (showpack effect --list lists them)");
      else o.effect = kEffects.NameOf(id);
    } else if (arg == "--delay") {
      const std::string why = Seconds(take(), o.delayMs);
      if (!why.empty()) Fail(kExitUsage, why);
    } else if (arg == "--title") o.title = take();
    else if (arg == "--music") o.music = take();
    else if (arg == "--runtime" && forBuild) o.runtime = take();
    else if (arg.size() > 1 && arg[0] == '-') Fail(kExitUsage, "unknown option " + arg);
    else o.inputs.push_back(arg);
  }
  return o;
}

PhotoScan ScanPhotos(const PhotoShowOptions& options, FILE* progress) {
  PhotoScan scan;
  std::vector<std::string> files;
  for (const std::string& input : options.inputs) {
    std::error_code ec;
    const fs::path in = fs::u8path(input);
    if (fs::is_directory(in, ec)) {
      std::vector<std::string> inFolder;
      for (fs::recursive_directory_iterator it(in, fs::directory_options::skip_permission_denied, ec), end;
           !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) inFolder.push_back(it->path().u8string());
      if (ec) scan.skipped.push_back(input + ": the folder cannot be read completely");
      std::sort(inFolder.begin(), inFolder.end(), NameLess);
      files.insert(files.end(), inFolder.begin(), inFolder.end());
    } else if (fs::exists(in, ec)) {
      files.push_back(input);
    } else {
      scan.skipped.push_back(input + ": not found");
    }
  }
  const bool terminal = progress && isatty(fileno(progress));
  size_t checked = 0;
  for (const std::string& file : files) {
    if (terminal) fprintf(progress, "\rchecking pictures: %zu of %zu", ++checked, files.size()), fflush(progress);
    FoundPhoto photo;
    const std::string why = CheckPhoto(file, photo);
    if (why.empty()) scan.photos.push_back(photo);
    else scan.skipped.push_back(file + ": " + why);
  }
  if (terminal) fprintf(progress, "\r%50s\r", "");
  if (options.order == "date")
    std::stable_sort(scan.photos.begin(), scan.photos.end(),
                     [](const FoundPhoto& a, const FoundPhoto& b) { return a.sortDate < b.sortDate; });
  else
    std::stable_sort(scan.photos.begin(), scan.photos.end(),
                     [](const FoundPhoto& a, const FoundPhoto& b) { return NameLess(a.path, b.path); });
  return scan;
}

std::string PhotoDescription(const PhotoShowOptions& o, const PhotoScan& scan, const std::string& jsonDir) {
  std::vector<OJson> items, slides;
  std::vector<std::string> names;
  for (const FoundPhoto& p : scan.photos) {
    std::string name = BaseName(p.path);
    // names are references: a repeated one gets its position added
    if (std::find(names.begin(), names.end(), name) != names.end()) name += " (" + std::to_string(names.size() + 1) + ")";
    names.push_back(name);
    items.push_back(OJson{{"kind", "picture"}, {"name", name}, {"file", Relative(p.path, jsonDir)},
                          {"fitToScreen", true}, {"keepAspect", true}});
  }
  if (!o.title.empty())
    items.push_back(OJson{{"kind", "text"}, {"name", "Title"}, {"text", o.title},
                          {"font", {{"face", "Arial"}, {"height", -64}, {"weight", "bold"}}},
                          {"textColour", "#ffffff"}, {"backColour", "#000000"}, {"textAlign", "centre"}});
  if (!o.music.empty()) items.push_back(OJson{{"kind", "media"}, {"name", "Music"}, {"file", Relative(o.music, jsonDir)}});
  items.push_back(OJson{{"kind", "fill"}, {"colour", "#000000"}, {"useScreenColour", false}});
  if (!o.music.empty()) items.push_back(OJson{{"kind", "play"}, {"media", "Music"}, {"repeat", true}});
  if (!o.title.empty()) {
    items.push_back(OJson{{"kind", "show"}, {"picture", "Title"}, {"startX", "centre"}, {"startY", "centre"},
                          {"effect", "FadeFromBlack"}, {"useScreenColour", false}});
    items.push_back(OJson{{"kind", "delay"}, {"duration", std::max(o.delayMs, 1000)}});
    items.push_back(OJson{{"kind", "hide"}, {"picture", "Title"}});
  }
  const size_t n = scan.photos.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string effect = o.effect.empty() ? kPhotoEffects[i % kPhotoEffectCount] : o.effect;
    slides.push_back(OJson{{"kind", "show"}, {"picture", names[i]}, {"startX", "centre"}, {"startY", "centre"},
                           {"effect", effect}, {"useScreenColour", false}});
    slides.push_back(OJson{{"kind", "delay"}, {"duration", o.delayMs}});
    // The next picture covers this one only when it has the same shape; otherwise black goes first.
    const FoundPhoto& a = scan.photos[i];
    const FoundPhoto& b = scan.photos[(i + 1) % n];
    if (n == 1 || (long long)a.width * b.height != (long long)b.width * a.height)
      slides.push_back(OJson{{"kind", "hide"}, {"picture", names[i]}});
  }
  std::string text = "{\n  \"comment\": \"Made by showpack new; edit freely (docs/show-format.md).\",\n"
                     "  \"version\": 4.5,\n"
                     "  \"pictures\": {\"maxSize\": \"3840x2160\", \"upright\": true, \"keepMetadata\": false},\n"
                     "  \"items\": [\n";
  for (const OJson& item : items) text += "    " + Line(item) + ",\n";
  text += "    {\"kind\": \"loop\", \"name\": \"Slides\", \"forever\": true, \"items\": [\n";
  for (size_t i = 0; i < slides.size(); ++i) text += "      " + Line(slides[i]) + (i + 1 < slides.size() ? ",\n" : "\n");
  text += "    ]}\n  ]\n}\n";
  return text;
}

namespace {

// The scan, the skipped list on err, and exit 1 when nothing is left.
PhotoScan ScanOrFail(const PhotoShowOptions& o, FILE* err) {
  if (o.inputs.empty()) Fail(kExitUsage, "name the folders or pictures to make the show of");
  if (!o.music.empty()) {
    std::vector<unsigned char> head;
    if (!ReadFileHead(o.music, kContentHeadBytes, head) || head.empty())
      Fail(kExitInvalidShow, o.music + ": the music file cannot be read");
    const int32_t type = MediaTypeOfHead(head);
    if (type != 0 && type != 2 && type != 4) Fail(kExitInvalidShow, o.music + ": not a WAV, MP3 or MIDI file");
  }
  PhotoScan scan = ScanPhotos(o, err);
  for (const std::string& s : scan.skipped) fprintf(err, "showpack: skipped %s\n", s.c_str());
  if (scan.photos.empty()) Fail(kExitInvalidShow, "no picture found in what was named");
  return scan;
}

}  // namespace

int RunNew(int argc, char** argv, FILE* out, FILE* err) {
  try {
    PhotoShowOptions o = ParsePhotoOptions(argc, argv, false);
    if (o.help) return fputs(kNewHelp, out), kExitOk;
    if (o.output.empty()) Fail(kExitUsage, std::string("give the description to write with -o SHOW.json\n") + kNewHelp);
    PhotoScan scan = ScanOrFail(o, err);
    const std::string text = PhotoDescription(o, scan, DirName(o.output));
    if (!DirName(o.output).empty() && !MakeDirectories(DirName(o.output)))
      Fail(kExitIo, DirName(o.output) + ": the folder cannot be made");
    AtomicOutput output(o.output);
    if (fwrite(text.data(), 1, text.size(), output.stream()) != text.size()) Fail(kExitIo, o.output + ": write failed");
    output.Commit();
    fprintf(out, "showpack: wrote %s: %zu pictures%s, %zu skipped\n", o.output.c_str(), scan.photos.size(),
            o.order == "date" ? " by date" : "", scan.skipped.size());
    return kExitOk;
  } catch (const ShowpackError& e) {
    fprintf(err, "showpack: %s\n", e.message.c_str());
    return e.exitCode;
  }
}

bool IsPhotoBuild(int argc, char** argv) {
  int positional = 0;
  bool description = false;
  static const char* const kPhotoOnly[] = {"--order", "--effect", "--delay", "--title", "--music"};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    for (const char* opt : kPhotoOnly)
      if (arg == opt || arg.compare(0, strlen(opt) + 1, std::string(opt) + "=") == 0) return true;
    if (arg == "-o" || arg == "--output" || arg == "--runtime") { ++i; continue; }
    if (arg.empty() || arg[0] == '-') continue;
    ++positional;
    std::error_code ec;
    description = EndsWith(arg, ".json") && !fs::is_directory(fs::u8path(arg), ec);
    if (!description) return true;
  }
  return positional > 1;
}

int RunBuildPhotos(int argc, char** argv, FILE* out, FILE* err) {
  std::string temp;
  try {
    PhotoShowOptions o = ParsePhotoOptions(argc, argv, true);
    if (o.help) return fprintf(out, "%s\n%s", kBuildPhotosHelp, kNewHelp), kExitOk;
    if (o.output.empty()) Fail(kExitUsage, std::string("give the screen saver to write with -o NAME.scr\n") + kBuildPhotosHelp);
    PhotoScan scan = ScanOrFail(o, err);
    // The description lives beside the target while it is built, so that its paths read the same.
    temp = o.output + ".show.json";
    const std::string text = PhotoDescription(o, scan, DirName(temp));
    {
      AtomicOutput description(temp);
      if (fwrite(text.data(), 1, text.size(), description.stream()) != text.size()) Fail(kExitIo, temp + ": write failed");
      description.Commit();
    }
    std::vector<std::string> args = {"build", temp, "-o", o.output};
    if (!o.runtime.empty()) args.insert(args.end(), {"--runtime", o.runtime});
    std::vector<char*> av;
    for (std::string& a : args) av.push_back(&a[0]);
    const int code = RunBuild((int)av.size(), av.data(), out, err);
    remove(temp.c_str());
    if (code == kExitOk) fprintf(out, "showpack: %zu pictures, %zu skipped\n", scan.photos.size(), scan.skipped.size());
    return code;
  } catch (const ShowpackError& e) {
    if (!temp.empty()) remove(temp.c_str());
    fprintf(err, "showpack: %s\n", e.message.c_str());
    return e.exitCode;
  }
}

const char* NewUsage() { return kNewHelp; }
