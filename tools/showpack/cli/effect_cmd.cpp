/*
 * Previews one transition by running the real engine against a canvas that saves what it draws.
 * The command line becomes an EffectArgs; the old and new pictures are then read from PNG files or
 * generated, and TransitionEngine::Run draws on a PreviewCanvas. Its FrameWait override turns each
 * wait of the engine into a numbered PNG and, when asked, a GIF image whose delay matches the
 * wait. Command line errors are thrown and caught in RunEffectCommand; later failures are printed
 * to gErr where they happen and travel back as false, to become an exit code there.
 */
#include "tools/showpack/cli/effect_cmd.h"
#include <errno.h>
#include <fcntl.h>
#include <gif_lib.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include "tools/showpack/cli/options.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/render/png_frame.h"
#include "transitions/effect_ids.h"
#include "transitions/software_canvas.h"
#include "transitions/transition_engine.h"

namespace {

const int kMaxPreviewSide = 4096;  // a preview larger than any screen serves nobody
const int kDefaultWidth = 320, kDefaultHeight = 240;
const int kDefaultSpeed = 100;  // the item's speed: the engine gets 1100 - speed

// Shared by ReadPng, WritePng and GifWriter, so RunEffectCommand sets it before calling them.
// There is one for the whole process: the latest call decides where messages go.
FILE* gErr = stderr;  // where the command's messages go

// Accepts s only when strtol uses it up entirely: "12" passes, "12x" and "" do not. The range is
// checked on the long, before narrowing, and out is left alone on failure.
bool ParseInt(const char* s, long low, long high, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = strtol(s, &end, 10);
  if (errno || end == s || *end || v < low || v > high) return false;
  out = (int)v;
  return true;
}

// An effect by number or by any name that a description takes for it.
bool ParseEffect(const char* s, int& id) {
  // Numbers are tried first; one outside 0..kEffectCount - 1 falls through to the name lookup. The
  // accepted range is wider than what can be previewed, which ReadEffectArgs checks afterwards.
  if (ParseInt(s, 0, kEffectCount - 1, id)) return true;
  int32_t value;
  if (!kEffects.Find(s, value)) return false;
  id = value;
  return true;
}

// Uses libpng's simplified API in two steps: the header gives the size, then the pixels are
// converted straight into out.rgb. The row stride of 0 means rows packed without padding, so the
// buffer must hold exactly width x 3 bytes per row.
bool ReadPng(const char* path, PixelBuffer& out) {
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path)) {
    fprintf(gErr, "showpack: %s: %s\n", path, img.message);
    return false;
  }
  img.format = PNG_FORMAT_RGB;
  // The limits are tested on the unsigned values first, so the casts to int in Resize cannot
  // overflow.
  if (img.width > (png_uint_32)kMaxPreviewSide || img.height > (png_uint_32)kMaxPreviewSide ||
      !out.Resize((int)img.width, (int)img.height)) {
    fprintf(gErr, "showpack: %s: larger than %d x %d\n", path, kMaxPreviewSide, kMaxPreviewSide);
    // finish_read releases the image itself, but on this path it is not reached.
    png_image_free(&img);
    return false;
  }
  if (!png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr)) {
    fprintf(gErr, "showpack: %s: %s\n", path, img.message);
    return false;
  }
  return true;
}

bool WritePng(const std::string& path, const PixelBuffer& b) {
  std::string why;
  if (WritePngFrame(path, b, why)) return true;
  fprintf(gErr, "showpack: %s: %s\n", path.c_str(), why.c_str());
  return false;
}

// The old screen: a dark grid; the new picture: a bright gradient with diagonal stripes.
void MakePictures(PixelBuffer& old, PixelBuffer& picture, int w, int h) {
  old.Resize(w, h);
  picture.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Grid lines fall on every 32nd column and row, starting at 0.
      BYTE* o = old.At(x, y);
      const bool line = x % 32 == 0 || y % 32 == 0;
      o[0] = line ? 90 : 20, o[1] = line ? 90 : 30, o[2] = line ? 140 : 70;
      BYTE* p = picture.At(x, y);
      // Diagonal bands 12 pixels wide: x + y from 0 to 11 is a stripe, 12 to 23 is not, and so on.
      const bool stripe = ((x + y) / 12) % 2 == 0;
      // Dividing by w - 1 lets the last column reach 255: at w = 320, x = 319 gives 255 * 319 /
      // 319. A picture one pixel wide divides by 1 instead of 0.
      p[0] = (BYTE)(255 * x / (w > 1 ? w - 1 : 1));
      p[1] = (BYTE)(255 * y / (h > 1 ? h - 1 : 1));
      p[2] = stripe ? 230 : 120;
    }
}

// An animated GIF on a fixed 6 x 7 x 6 colour cube, one image per frame.
class GifWriter {
public:
  // Must succeed before Frame or Close is called, since both use gif without a check. It writes
  // everything that precedes the first image: the screen descriptor with the global colour map,
  // then the loop extension.
  bool Open(const std::string& path, int w, int h) {
    int err = 0;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return Fail(path, E_GIF_ERR_OPEN_FAILED);
    gif = EGifOpenFileHandle(fd, &err);  // closes fd with the file
    if (!gif) {
      // giflib has not taken over the descriptor when opening fails, so it is closed here.
      close(fd);
      return Fail(path, err);
    }
    // A GIF colour map has a power of two entries, hence 256 although the cube fills 252. Frame
    // never produces the last four.
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 252; ++i) {
      // Index = red * 42 + green * 6 + blue, with red and blue from 0 to 5 and green from 0 to 6.
      // Entry 251 is 5, 6, 5 and so becomes 255, 255, 255. Frame computes the same index the other
      // way round; the two must change together.
      map->Colors[i].Red = (GifByteType)(i / 42 * 51);
      map->Colors[i].Green = (GifByteType)(i / 6 % 7 * 255 / 6);
      map->Colors[i].Blue = (GifByteType)(i % 6 * 51);
    }
    // Set before the screen descriptor, because the file's signature is written along with it, and
    // the extensions below need the newer format.
    EGifSetGifVersion(gif, true);
    const bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    // giflib keeps its own copy, so the map is freed whether or not the descriptor was written.
    GifFreeMapObject(map);
    if (!ok) return Fail(path, gif->Error);
    static const GifByteType loop[] = {1, 0, 0};  // repeat for ever
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
    this->path = path;
    // One row of indices, reused by each Frame call; frames must therefore not be wider than the w
    // given here.
    line.resize(w);
    return true;
  }
  // Appends a full picture. The graphics control extension carries the delay and has to come
  // directly before the image it applies to; without a local colour map the image uses the global
  // one.
  bool Frame(const PixelBuffer& b, int centiseconds) {
    GraphicsControlBlock gcb = {DISPOSAL_UNSPECIFIED, false, centiseconds, NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK ||
        EGifPutImageDesc(gif, 0, 0, b.width, b.height, false, nullptr) != GIF_OK)
      return Fail(path, gif->Error);
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x < b.width; ++x) {
        const BYTE* p = b.At(x, y);
        // Rounds each channel to the nearest cube step. For 20, 30, 70: 45 / 51 = 0, 307 / 255 = 1
        // and 95 / 51 = 1, so the index is 0 * 42 + 1 * 6 + 1 = 7. White gives 251, the highest
        // index.
        line[x] = (GifPixelType)((p[0] + 25) / 51 * 42 + (p[1] * 6 + 127) / 255 * 6 + (p[2] + 25) / 51);
      }
      if (EGifPutLine(gif, line.data(), b.width) != GIF_OK) return Fail(path, gif->Error);
    }
    return true;
  }
  // Ends the file and reports a failure to do so. gif is cleared so that the destructor does not
  // close it a second time.
  bool Close() {
    int err = 0;
    const bool ok = EGifCloseFile(gif, &err) == GIF_OK;
    gif = nullptr;
    return ok || Fail(path, err);
  }
  // Covers the early returns of RunEffectCommand; an error has been reported by then, so this one
  // is not.
  ~GifWriter() {
    if (gif) EGifCloseFile(gif, nullptr);
  }

private:
  // Always returns false, so that callers can report and return in one statement. Inside the class
  // it hides the throwing Fail used for the command line.
  static bool Fail(const std::string& path, int err) {
    fprintf(gErr, "showpack: %s: %s\n", path.c_str(), GifErrorString(err));
    return false;
  }
  GifFileType* gif = nullptr;
  std::string path;
  std::vector<GifPixelType> line;
};

// Writes the screen at every frame wait.
class PreviewCanvas : public SoftwareCanvas {
public:
  void FrameWait(int speed, double scale) override {
    SoftwareCanvas::FrameWait(speed, scale);
    // A calibrated wait lasts (scale - count) x 10 microseconds.
    const double cs = (scale - speed) / 1000.0;
    // 1000 units of 10 microseconds make one centisecond: a difference of 5000 gives 5, and 1500
    // gives 1.5, raised to 2. The limits are applied to the double, before the cast, so an
    // enormous wait cannot overflow the int.
    Emit(cs < 2 ? 2 : cs > 6000 ? 6000 : (int)cs);
  }
  // After the first failure nothing more is written, though the engine runs on to its end;
  // RunEffectCommand looks at ok afterwards. Numbers start at 00000 and grow wider past 99999,
  // which name has room for.
  void Emit(int centiseconds) {
    if (!ok) return;
    char name[32];
    snprintf(name, sizeof name, "/frame_%05lld.png", frames++);
    ok = WritePng(dir + name, screen) && (!gif || gif->Frame(screen, centiseconds));
  }
  std::string dir;
  // Borrowed from RunEffectCommand; null when no animation is wanted.
  GifWriter* gif = nullptr;
  long long frames = 0;
  bool ok = true;
};

// Every effect number with the names a description takes for it: the first is the one a dump
// writes, the others are synonyms.
int List(FILE* out) {
  fputs("The effects by number and by the names a description's \"effect\" takes (case, '-', '_' and\n"
        "spaces do not matter). 0..3 place the picture without a transition; 4..87 can be previewed.\n",
        out);
  size_t width = 0;
  for (int id = 0; id < kEffectCount; ++id) width = std::max(width, strlen(kEffects.NameOf(id)));
  for (int id = 0; id < kEffectCount; ++id) {
    std::string also;
    // Collects the entries of the same value under other names than the main one, which has its
    // own column.
    for (int i = 0; i < kEffects.count; ++i)
      if (kEffects.entries[i].value == id && kEffects.entries[i].name != kEffects.NameOf(id))
        also += std::string(also.empty() ? "also " : ", ") + kEffects.entries[i].name;
    if (also.empty())
      fprintf(out, "%2d  %s\n", id, kEffects.NameOf(id));
    else
      fprintf(out, "%2d  %-*s  %s\n", id, (int)width, kEffects.NameOf(id), also.c_str());
  }
  return 0;
}

}  // namespace

// The names here must match the strings ReadEffectArgs asks for, as values are looked up by name.
// The first row has no dash: it appears in the usage but is not matched as an option.
const CommandOption kEffectOptionList[] = {
    {"ID|NAME", 0, nullptr, "the effect (4..87) by number or by a name a description takes", false},
    {"--output", 'o', "DIR", "the folder to write (made when missing)", false},
    {"--size", 0, "WxH", "the pictures' size, each side 1..4096 (default 320x240, or that of --to)", false},
    {"--speed", 0, "N", "the item's effectSpeed (default 100: the engine waits 1100 - N per frame)", false},
    {"--from", 0, "IMG", "the old screen as a PNG file (with --to; default: two made up)", false},
    {"--to", 0, "IMG", "the new picture as a PNG file (with --from)", false},
    {"--gif", 0, nullptr, "also DIR/effect.gif, the frames as an animation", false},
    {"--list", 0, nullptr, "every effect number with the names descriptions take for it", false},
};

const CommandOptions kEffectOptions = {
    "usage: showpack effect ID|NAME [--size WxH] [--speed N] [--from IMG --to IMG] [--gif] -o DIR\n"
    "       showpack effect --list\n"
    "\n"
    "Previews a transition effect as pictures, drawn by the same code the saver runs:\n"
    "DIR/frame_NNNNN.png at every frame wait and DIR/final.png when the effect has ended.\n",
    kEffectOptionList, sizeof kEffectOptionList / sizeof kEffectOptionList[0], "", nullptr, 0, false};

namespace {

// w and h stay 0 when --size is absent, which tells RunEffectCommand to choose the size itself.
struct EffectArgs {
  int id = -1, w = 0, h = 0, speed = kDefaultSpeed;
  std::string from, to, out;
  bool gif = false, list = false;
};

// The command line, or ShowpackError (kExitUsage).
EffectArgs ReadEffectArgs(const ParsedOptions& a) {
  EffectArgs e;
  e.list = a.Has("--list");
  e.gif = a.Has("--gif");
  e.from = a.Value("--from");
  e.to = a.Value("--to");
  e.out = a.Value("--output");
  if (e.list) {
    // Counts options as given, so even --list twice is refused.
    if (!a.operands.empty() || a.given.size() > 1) Fail(kExitUsage, "--list takes no other arguments");
    return e;
  }
  a.Size("--size", kMaxPreviewSide, kMaxPreviewSide, e.w, e.h);
  // The bounds keep both the cast and the later 1100 - speed well inside an int.
  e.speed = (int)a.Whole("--speed", kDefaultSpeed, -100000, 100000);
  if (a.operands.size() > 1)
    Fail(kExitUsage, "unexpected argument " + a.operands[1] + "\n" + OptionUsageText(kEffectOptions));
  if (a.operands.empty()) Fail(kExitUsage, std::string("which effect? give its number or name\n") + OptionUsageText(kEffectOptions));
  const std::string& name = a.operands[0];
  if (!ParseEffect(name.c_str(), e.id)) {
    const std::string hint = kEffects.Suggest(name);
    Fail(kExitUsage, name + ": no such effect" + (hint.empty() ? "" : " (" + hint + ")") + "; give a number " +
                         std::to_string(kFirstEffect) + ".." + std::to_string(kLastEffect) + " or a name (see --list)");
  }
  // ParseEffect also accepts numbers that are no transition, such as 2; they are turned away here
  // with the reason.
  if (e.id < kFirstEffect || e.id > kLastEffect)
    Fail(kExitUsage, std::string(kEffects.NameOf(e.id)) + " (" + std::to_string(e.id) + ") " +
                         (e.id == RandomEffect ? "picks one of 4..87 as the show runs; preview one of them"
                                               : "places the picture without a transition; there is nothing to preview"));
  if (e.out.empty()) Fail(kExitUsage, std::string("give the folder to write with -o DIR\n") + OptionUsageText(kEffectOptions));
  if (e.from.empty() != e.to.empty())
    Fail(kExitUsage, std::string("give both --from and --to, or neither\n") + OptionUsageText(kEffectOptions));
  return e;
}

}  // namespace

int RunEffectCommand(int argc, char** argv, FILE* outStream, FILE* err) {
  gErr = err;
  EffectArgs e;
  try {
    const ParsedOptions a = ParseOptions(kEffectOptions, argc, argv);
    // Handled before ReadEffectArgs, which would otherwise complain about the missing effect. The
    // comma makes kExitOk the result, whatever fputs returns.
    if (a.Has("--help")) return fputs(OptionUsageText(kEffectOptions), outStream), kExitOk;
    e = ReadEffectArgs(a);
  } catch (const ShowpackError& error) {
    fprintf(err, "showpack: %s\n", error.message.c_str());
    return error.exitCode;
  }
  if (e.list) return List(outStream);
  const int id = e.id;
  int w = e.w, h = e.h;
  const int speed = e.speed;
  // These point into the strings of e, which must stay unchanged until the end of the function.
  const char* from = e.from.empty() ? nullptr : e.from.c_str();
  const char* to = e.to.empty() ? nullptr : e.to.c_str();
  const char* out = e.out.c_str();
  const bool wantGif = e.gif;

  PreviewCanvas canvas;
  PixelBuffer old;
  if (from) {
    if (!ReadPng(from, old) || !ReadPng(to, canvas.picture)) return kExitInvalidShow;
    // Size sets both sides or neither, so testing w is enough.
    if (!w) w = canvas.picture.width, h = canvas.picture.height;
  } else {
    if (!w) w = kDefaultWidth, h = kDefaultHeight;
    MakePictures(old, canvas.picture, w, h);
  }
  canvas.screen.Resize(w, h);
  // The engine starts from what is on the screen, so the old picture has to be there before the
  // first GIF frame and before Run.
  CopyPixels(canvas.screen, 0, 0, old, 0, 0, old.width, old.height);

  // Makes the last folder of the path only; its parent must exist. A name that exists already is
  // accepted.
  if (mkdir(out, 0755) != 0 && errno != EEXIST) {
    fprintf(gErr, "showpack: %s: %s\n", out, strerror(errno));
    return kExitIo;
  }
  canvas.dir = out;
  GifWriter gif;
  if (wantGif) {
    if (!gif.Open(canvas.dir + "/effect.gif", w, h)) return kExitIo;
    canvas.gif = &gif;
    // Shown for half a second. It goes to the GIF directly, so it adds no PNG and is not counted
    // in canvas.frames.
    if (!gif.Frame(canvas.screen, 50)) return kExitIo;  // the old screen, before the first frame
  }
  RECT target = {0, 0, w, h};
  TransitionEngine engine(id);
  engine.SetTarget(&target);
  POINT position = {0, 0};
  // The default speed of 100 gives a wait parameter of 1000; a higher speed gives a smaller one.
  engine.Run(canvas, position, 1100 - speed, 0, 0);
  // Write errors during the run are remembered in canvas.ok. final.png holds the screen as Run
  // left it, including anything drawn after the last frame wait.
  if (!canvas.ok || !WritePng(canvas.dir + "/final.png", canvas.screen)) return kExitIo;
  // The result stays for two seconds before the loop restarts. Close is checked here because the
  // GIF is complete only after it.
  if (wantGif && (!gif.Frame(canvas.screen, 200) || !gif.Close())) return kExitIo;
  fprintf(outStream, "%s (%d): %lld frames, %lld transfers, %dx%d -> %s\n", EffectName(id), id, canvas.frames,
         canvas.transfers, w, h, out);
  return kExitOk;
}
