/*
 * Finds the files a show embeds that lie outside a folder and look like neither picture nor media.
 * Paths are first resolved against the file system and then compared as text; the first bytes
 * decide about each file's content. A path that cannot be resolved counts as outside, so in doubt
 * only its content can clear it.
 */
#include "tools/showpack/check/outside_files.h"

#include <stdlib.h>

#include <set>

#ifdef _WIN32
#include <windows.h>
#else
#include <limits.h>
#endif

#include "tools/showpack/check/content_check.h"
#include "tools/showpack/description/description.h"
#include "tools/showpack/io/files.h"

namespace {

#ifdef _WIN32
// The full, long form (no 8.3 names, no "..") in lower case: Windows compares names so.
bool Resolve(const std::string& path, std::string& out) {
  wchar_t wide[MAX_PATH * 2], full[MAX_PATH * 2], longForm[MAX_PATH * 2];
  if (!MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide, MAX_PATH * 2)) return false;
  // With too small a buffer this call and the next return the length they need, so n at or above
  // the size is a failure just as 0 is.
  DWORD n = GetFullPathNameW(wide, MAX_PATH * 2, full, nullptr);
  if (n == 0 || n >= MAX_PATH * 2) return false;
  // Needs the path to exist, so a missing file does not resolve.
  n = GetLongPathNameW(full, longForm, MAX_PATH * 2);
  if (n == 0 || n >= MAX_PATH * 2) return false;
  CharLowerW(longForm);
  char utf8[MAX_PATH * 6];
  if (!WideCharToMultiByte(CP_UTF8, 0, longForm, -1, utf8, sizeof utf8, nullptr, nullptr)) return false;
  out = utf8;
  for (char& c : out)
    if (c == '/') c = '\\';
  while (out.size() > 3 && out.back() == '\\') out.pop_back();
  return true;
}
const char kSeparator = '\\';
#else
bool Resolve(const std::string& path, std::string& out) {
  char full[PATH_MAX];
  // realpath follows symbolic links, so a link inside the folder counts as the place it points to.
  // It fails when the path does not exist.
  if (!realpath(path.empty() ? "." : path.c_str(), full)) return false;
  out = full;
  return true;
}
const char kSeparator = '/';
#endif

}  // namespace

std::string ResolvedPath(const std::string& path) {
  std::string out;
  return Resolve(path, out) ? out : "";
}

bool ResolvesInsideFolder(const std::string& folder, const std::string& path) {
  std::string base, full;
  if (!Resolve(folder.empty() ? "." : folder, base) || !Resolve(path, full)) return false;
  if (full == base) return true;
  const bool root = !base.empty() && base.back() == kSeparator;
  // A shared prefix is not enough: /a/show2/x begins with /a/show but has a 2 where the separator
  // must be, so it is outside. A root already ends in its separator, so there the next character
  // is not tested.
  return full.compare(0, base.size(), base) == 0 && (root || full[base.size()] == kSeparator);
}

std::vector<EmbeddedFile> EmbeddedFiles(const ShowDescription& show, const std::string& folder) {
  std::vector<std::string> paths;
  for (const auto& source : show.sources) paths.push_back(source.second.path);
  if (!show.trailerPath.empty()) paths.push_back(show.trailerPath);
  std::vector<EmbeddedFile> files;
  std::set<std::string> seen;
  for (const std::string& path : paths) {
    // Drops repeats by the path as spelled and keeps the order of first appearance, the trailer
    // last.
    if (!seen.insert(path).second) continue;
    EmbeddedFile f;
    f.path = path;
    f.outside = !ResolvesInsideFolder(folder, path);
    std::vector<unsigned char> head;
    // An unreadable or empty file counts as neither picture nor media.
    f.pictureOrMedia = ReadFileHead(path, kContentHeadBytes, head) && !head.empty() &&
                       (CheckImageHead(head).empty() || MediaTypeOfHead(head) >= 0);
    files.push_back(f);
  }
  return files;
}

std::vector<Problem> OutsideFileProblems(const ShowDescription& show, const std::string& folder) {
  std::vector<Problem> problems;
  for (const EmbeddedFile& f : EmbeddedFiles(show, folder)) {
    if (!f.outside || f.pictureOrMedia) continue;
    Problem p;
    p.file = show.file;
    p.message = "file \"" + f.path + "\" lies outside the description's folder and is neither a picture nor "
                "media by its content; it is embedded only with --allow-outside";
    problems.push_back(p);
  }
  return problems;
}
