/*
 * Turns files and folders of pictures into the text of a slide show description. ScanPhotos
 * gathers the files, has worker threads check that each one decodes, and sorts those that pass;
 * the others are listed with a reason. PhotoDescription then writes the JSON from that scan: first
 * the pictures, title and music, then an endless loop that shows the photos in the scan's order.
 * Problems with single files do not stop a scan.
 */
#include "tools/showpack/photos/photo_show.h"

#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>

#include "framework/exceptions.h"
#include "framework/work_pool.h"
#include "picture/rgb_image.h"
#include "tools/showpack/check/content_check.h"
#include "tools/showpack/description/description.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/io/progress.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/prepare/exif_reader.h"
#include "tools/showpack/prepare/jpeg_recode.h"

namespace fs = std::filesystem;
using OJson = nlohmann::ordered_json;

// Used in turn when no effect is asked for: with these eight, the ninth photo starts again at the
// first.
const char* const kPhotoEffects[] = {"ColourMorph", "WipeRight", "PushLeft", "FadeFromBlack",
                                     "SplitOutVertical", "SlideFromBottom", "WipeDown", "PushUp"};
const int kPhotoEffectCount = (int)(sizeof kPhotoEffects / sizeof kPhotoEffects[0]);

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

bool ReadWhole(const std::string& path, std::vector<unsigned char>& bytes) {
  uint64_t size;
  // The size limit is tested before the buffer is made, so a huge file costs no memory.
  if (!RegularFileSize(path, size) || size > kMaxEmbeddedFile) return false;
  FILE* f = OpenForReading(path);
  if (!f) return false;
  bytes.resize((size_t)size);
  // A file that has shrunk since its size was taken fails here.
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
  // The layout of EXIF dates, with the largest unit first and fixed widths, so that comparing the
  // strings compares the times.
  strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", local);
  return text;
}

// Checks one file; "" and the photo filled in, or why it is skipped.
std::string CheckPhoto(const std::string& path, FoundPhoto& photo) {
  std::vector<unsigned char> bytes;
  if (!ReadWhole(path, bytes)) return "cannot be read";
  if (bytes.empty()) return "empty file";
  // Only the leading bytes go to the head check, which turns away unsuitable files before the
  // costlier decoding.
  std::vector<unsigned char> head(bytes.begin(), bytes.begin() + std::min(bytes.size(), kContentHeadBytes));
  const std::string why = CheckImageHead(head);
  if (!why.empty()) return why;
  // An arithmetic-coded JPEG is what the saver cannot read but build stores re-encoded: it is
  // checked as build will store it.
  std::vector<unsigned char> recoded;
  std::string recodeWhy;
  const bool arithmetic = IsArithmeticJpeg(bytes.data(), bytes.size());
  if (arithmetic && !RecodeWithHuffman(bytes.data(), bytes.size(), recoded, recodeWhy))
    return "damaged: the arithmetic-coded JPEG cannot be re-encoded (" + recodeWhy + ")";
  const std::vector<unsigned char>& shown = arithmetic ? recoded : bytes;
  SIZE size;
  if (ProbePicture(shown.data(), (DWORD)shown.size(), &size) != kProbeDecoded) return "damaged: the picture does not decode";
  // Read from the file's own bytes, not from the re-encoded copy.
  const ExifInfo exif = ReadExif(bytes.data(), bytes.size());
  photo.path = path;
  photo.width = size.cx;
  photo.height = size.cy;
  // EXIF orientations 5 to 8 include a quarter turn: 4000x3000 stored with orientation 6 is seen
  // as 3000x4000.
  if (exif.orientation >= 5) std::swap(photo.width, photo.height);  // shown upright
  photo.sortDate = exif.dateTaken;  // else the file time, which the scan fills in
  return "";
}

// One file's check on a worker: each holds one file's bytes at a time.
struct PhotoCheck {
  // The path is set before the check is queued; photo and why are the worker's to fill in, and are
  // read after the wait.
  std::string path;
  FoundPhoto photo;
  std::string why;
};

void CheckPhotoTask(void*, void* check) {
  PhotoCheck& c = *static_cast<PhotoCheck*>(check);
  try {
    c.why = CheckPhoto(c.path, c.photo);
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes this file's reason for being skipped, and the other checks go
    // on.
    c.why = "cannot be read: out of memory";
  } catch (const CException&) {
    c.why = "cannot be read: out of memory";
  }
}

bool NameLess(const std::string& a, const std::string& b) {
  const std::string la = Lower(a), lb = Lower(b);
  // Case is ignored first, so "a.jpg" comes before "B.jpg". Names that differ only in case fall
  // back to their bytes, which keeps the order the same on each run.
  return la != lb ? la < lb : a < b;
}

std::string Relative(const std::string& path, const std::string& dir) {
  std::error_code ec;
  // Paths are UTF-8 on every system (showpack.exe runs in the UTF-8 code page): u8path, u8string.
  const fs::path base = fs::absolute(fs::u8path(dir.empty() ? "." : dir), ec);
  fs::path rel = fs::absolute(fs::u8path(path), ec).lexically_normal().lexically_relative(base.lexically_normal());
  // There is no relative path between different roots, such as two Windows drives, so the absolute
  // path is used.
  if (rel.empty()) return fs::absolute(fs::u8path(path), ec).generic_u8string();
  return rel.generic_u8string();
}

// One item on one line, spaced as people write JSON: {"kind": "delay", "duration": 5000}.
std::string Line(const OJson& item) {
  const std::string compact = item.dump();
  std::string out;
  // Colons and commas inside strings must stay as they are, so the loop tracks whether it is in
  // one.
  bool inString = false;
  for (size_t i = 0; i < compact.size(); ++i) {
    const char c = compact[i];
    out += c;
    if (inString) {
      // Copies the escaped character along with its backslash, so that \" does not end the string.
      // Within a dumped string a backslash is always followed by another character.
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

}  // namespace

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
      // An error ends the walk, but the files found up to then are kept.
      if (ec) scan.skipped.push_back(input + ": the folder cannot be read completely");
      // Folders list their files in no fixed order. Sorting by name here also settles ties later:
      // the date sort is stable, so photos of the same second keep this order.
      std::sort(inFolder.begin(), inFolder.end(), NameLess);
      files.insert(files.end(), inFolder.begin(), inFolder.end());
    } else if (fs::exists(in, ec)) {
      files.push_back(input);
    } else {
      scan.skipped.push_back(ValidUtf8(input) + ": not found");
    }
  }
  // A description is UTF-8 text: a file whose name is other bytes cannot be named in it.
  std::vector<std::string> named;
  for (const std::string& file : files) {
    if (WellFormedUtf8(file)) named.push_back(file);
    else scan.skipped.push_back(ValidUtf8(file) + ": its name is not UTF-8 text, which a description cannot hold; rename it");
  }
  files.swap(named);
  std::unique_ptr<ProgressLine> line;
  if (progress) line.reset(new ProgressLine(progress, "checking pictures", (double)files.size(), "files"));
  // The files are checked on the workers, taken in order; what they find is kept in order.
  std::vector<PhotoCheck> checks(files.size());
  {
    WorkPool pool(CheckPhotoTask, nullptr, WorkPool::ProcessorWorkers());
    for (size_t i = 0; i < files.size(); ++i) {
      // The pool gets pointers into checks, which therefore has its full size from the start and
      // must not grow while workers run.
      checks[i].path = files[i];
      pool.Add(&checks[i]);
    }
    for (size_t i = 0; i < checks.size(); ++i) {
      // Entry i is reported before it is waited for, so the number shown counts files that are
      // finished.
      if (line) line->Update((double)i);
      pool.WaitFor((int)i);
    }
  }
  for (PhotoCheck& c : checks) {
    if (!c.why.empty()) {
      scan.skipped.push_back(c.path + ": " + c.why);
      continue;
    }
    // Photos without an EXIF date are placed by the file's modification time.
    if (c.photo.sortDate.empty()) c.photo.sortDate = FileTime(c.path);
    scan.photos.push_back(c.photo);
  }
  // Destroying the line clears it from the terminal before the caller prints anything.
  line.reset();
  if (options.order == "date")
    std::stable_sort(scan.photos.begin(), scan.photos.end(),
                     [](const FoundPhoto& a, const FoundPhoto& b) { return a.sortDate < b.sortDate; });
  else
    std::stable_sort(scan.photos.begin(), scan.photos.end(),
                     [](const FoundPhoto& a, const FoundPhoto& b) { return NameLess(a.path, b.path); });
  return scan;
}

OJson PhotoPictureItem(const std::string& name, const std::string& file, int width, int height) {
  OJson item = {{"kind", "picture"}, {"name", name}, {"file", file}};
  // A picture gets a size of its own only if both sides, fully enlarged, stay below the screen's;
  // the rest are fitted. The products are taken as long long so that large sizes cannot overflow,
  // and a size of zero or less also leads to fitting.
  if (width > 0 && height > 0 && (long long)width * kMaxPhotoEnlargement < kPhotoScreenWidth &&
      (long long)height * kMaxPhotoEnlargement < kPhotoScreenHeight) {
    // Plain int is enough here, since the test above has bounded the product by the screen size.
    item["displayWidth"] = width * kMaxPhotoEnlargement;
    item["displayHeight"] = height * kMaxPhotoEnlargement;
  } else {
    item["fitToScreen"] = true;
    item["keepAspect"] = true;
  }
  return item;
}

std::vector<OJson> PhotoSlideItems(const std::string& name, const std::string& effect, int delayMs) {
  return {OJson{{"kind", "show"}, {"picture", name}, {"startX", "centre"}, {"startY", "centre"}, {"effect", effect},
                {"useScreenColour", false}},
          OJson{{"kind", "delay"}, {"duration", delayMs}}};
}

std::string PhotoDescription(const PhotoShowOptions& o, const PhotoScan& scan, const std::string& jsonDir) {
  std::vector<OJson> items, slides;
  std::vector<std::string> names;
  // The photos go into items first, so that items[i], names[i] and scan.photos[i] are the same
  // photo. The slide loop below relies on this; put nothing ahead of them.
  for (const FoundPhoto& p : scan.photos) {
    std::string name = BaseName(p.path);
    // names are references: a repeated one gets its position added
    if (std::find(names.begin(), names.end(), name) != names.end()) name += " (" + std::to_string(names.size() + 1) + ")";
    names.push_back(name);
    items.push_back(PhotoPictureItem(name, Relative(p.path, jsonDir), p.width, p.height));
  }
  if (!o.title.empty())
    items.push_back(OJson{{"kind", "text"}, {"name", "Title"}, {"text", o.title},
                          {"font", {{"face", "Arial"}, {"height", -64}, {"weight", "bold"}}},
                          {"textColour", "#ffffff"}, {"backColour", "#000000"}, {"textAlign", "centre"}});
  if (!o.music.empty()) items.push_back(OJson{{"kind", "media"}, {"name", "Music"}, {"file", Relative(o.music, jsonDir)}});
  // Blackens the screen before the first picture, which may not fill it.
  items.push_back(OJson{{"kind", "fill"}, {"colour", "#000000"}, {"useScreenColour", false}});
  if (!o.music.empty()) items.push_back(OJson{{"kind", "play"}, {"media", "Music"}, {"repeat", true}});
  if (!o.title.empty()) {
    items.push_back(OJson{{"kind", "show"}, {"picture", "Title"}, {"startX", "centre"}, {"startY", "centre"},
                          {"effect", "FadeFromBlack"}, {"useScreenColour", false}});
    // The title stays for at least a second: a delay of 400 ms becomes 1000 here, while the slides
    // keep 400.
    items.push_back(OJson{{"kind", "delay"}, {"duration", std::max(o.delayMs, 1000)}});
    items.push_back(OJson{{"kind", "hide"}, {"picture", "Title"}});
  }
  const size_t n = scan.photos.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string effect = o.effect.empty() ? kPhotoEffects[i % kPhotoEffectCount] : o.effect;
    for (OJson& slide : PhotoSlideItems(names[i], effect, o.delayMs)) slides.push_back(std::move(slide));
    // The next picture covers this one only when it has the same shape and is shown at least as
    // large (a fitted one always is); otherwise black goes first.
    const OJson& a = items[i];
    // The slides repeat for ever, so the last photo is followed by the first. With no photos the
    // loop body does not run, and the remainder by zero is not reached.
    const OJson& b = items[(i + 1) % n];
    const FoundPhoto& pa = scan.photos[i];
    const FoundPhoto& pb = scan.photos[(i + 1) % n];
    // Compares the ratios by cross-multiplying, which avoids rounding: 4000x3000 and 1600x1200
    // match, as 4000 * 1200 and 1600 * 3000 are both 4,800,000.
    const bool sameShape = (long long)pa.width * pb.height == (long long)pb.width * pa.height;
    // Two unfitted pictures are enlarged by the same factor, so their pixel widths tell which is
    // larger. An unfitted one after a fitted one counts as smaller.
    const bool covers = b.contains("fitToScreen") || (!a.contains("fitToScreen") && pb.width >= pa.width);
    // A lone photo follows itself, so it is hidden each time round and its effect has something to
    // reveal.
    if (n == 1 || !sameShape || !covers) slides.push_back(OJson{{"kind", "hide"}, {"picture", names[i]}});
  }
  std::string text = "{\n  \"comment\": \"Made by showpack new; edit freely (docs/show-format.md).\",\n"
                     "  \"version\": 4.5,\n"
                     "  \"pictures\": {\"maxSize\": \"3840x2160\", \"upright\": true, \"keepMetadata\": false},\n"
                     "  \"items\": [\n";
  // Each item may end in a comma, because the loop item always follows.
  for (const OJson& item : items) text += "    " + Line(item) + ",\n";
  text += "    {\"kind\": \"loop\", \"name\": \"Slides\", \"forever\": true, \"items\": [\n";
  // The last slide gets no comma, which JSON does not allow before a closing bracket.
  for (size_t i = 0; i < slides.size(); ++i) text += "      " + Line(slides[i]) + (i + 1 < slides.size() ? ",\n" : "\n");
  text += "    ]}\n  ]\n}\n";
  return text;
}

