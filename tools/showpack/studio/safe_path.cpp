#include "tools/showpack/studio/safe_path.h"

#include "tools/showpack/io/files.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#ifndef _WIN32
#include <limits.h>
#endif

namespace {

const size_t kMaxPathLength = 1024;

std::string Upper(std::string s) {
  for (char& c : s) c = (char)toupper((unsigned char)c);
  return s;
}

// Windows opens a device for these names whatever the extension or folder.
bool IsDeviceName(const std::string& part) {
  std::string stem = Upper(part.substr(0, part.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  for (const char* d : kDevices)
    if (stem == d) return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         isdigit((unsigned char)stem[3]);
}

}  // namespace

bool NormaliseShowPath(const std::string& given, std::string& out, std::string& why) {
  out.clear();
  if (given.empty()) return why = "no path given", false;
  if (given.size() > kMaxPathLength) return why = "the path is too long", false;
  for (unsigned char c : given)
    if (c < 0x20 || c == 0x7F) return why = "the path holds a control character", false;
  if (given[0] == '/' || given[0] == '\\') return why = "absolute paths are refused", false;
  if (given.find(':') != std::string::npos) return why = "drive letters and ':' are refused", false;
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= given.size(); ++i) {
    if (i < given.size() && given[i] != '/' && given[i] != '\\') continue;
    const std::string part = given.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return why = "'..' is refused: files stay inside the show's folder", false;
    if (part.back() == '.' || part.back() == ' ') return why = "a name ending in '.' or ' ' is refused", false;
    if (IsDeviceName(part)) return why = "\"" + part + "\" is a device name", false;
    for (char c : part)
      if (strchr("<>\"|?*", c)) return why = std::string("the character '") + c + "' is refused", false;
    parts.push_back(part);
  }
  if (parts.empty()) return why = "the path names no file", false;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return true;
}

std::string UploadFileName(const std::string& given) {
  const size_t slash = given.find_last_of("/\\");
  std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
  // The author's own name in any language: only what Windows forbids in a name becomes '_'.
  for (char& c : name)
    if (ForbiddenInFileName((unsigned char)c)) c = '_';
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  while (!name.empty() && (name[0] == '.' || name[0] == ' ')) name.erase(0, 1);
  if (name.size() > 120) {  // the end (with the extension) is kept, cut between two characters
    size_t from = name.size() - 120;
    while (from < name.size() && ((unsigned char)name[from] & 0xC0) == 0x80) ++from;
    name = name.substr(from);
  }
  std::string normal, why;
  if (name.empty() || !NormaliseShowPath(name, normal, why)) return "file" + (name.empty() ? "" : "_" + name);
  return normal;
}

#ifdef _WIN32
// Windows: NormaliseShowPath already refuses every form that leaves the folder; links (junctions)
// inside an author's own show folder are the author's.
bool StaysInsideFolder(const std::string&, const std::string&) { return true; }
#else
bool StaysInsideFolder(const std::string& folder, const std::string& relative) {
  char base[PATH_MAX], full[PATH_MAX];
  if (!realpath(folder.empty() ? "." : folder.c_str(), base)) return false;
  std::string target = (folder.empty() ? std::string(".") : folder) + "/" + relative;
  if (!realpath(target.c_str(), full)) {
    // Not there yet: its folder must resolve inside.
    const size_t slash = target.rfind('/');
    if (!realpath(target.substr(0, slash).c_str(), full)) return false;
  }
  const std::string b = base, f = full;
  return f == b || (f.compare(0, b.size(), b) == 0 && (b == "/" || f[b.size()] == '/'));
}
#endif
