#include "tools/showpack/studio/safe_path.h"

#include "tools/showpack/io/files.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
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
  // The stem ends at the first '.', and spaces before that dot are dropped too, so "nul .tar.gz"
  // is compared as "NUL".
  std::string stem = Upper(part.substr(0, part.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  for (const char* d : kDevices)
    if (stem == d) return true;
  // Exactly four characters: "COM1" matches, "COM10" does not.
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         isdigit((unsigned char)stem[3]);
}

}  // namespace

bool NormaliseShowPath(const std::string& given, std::string& out, std::string& why) {
  out.clear();
  // Each refusal uses the comma operator: it stores the reason in why and returns false.
  if (given.empty()) return why = "no path given", false;
  if (given.size() > kMaxPathLength) return why = "the path is too long", false;
  for (unsigned char c : given)
    if (c < 0x20 || c == 0x7F) return why = "the path holds a control character", false;
  if (given[0] == '/' || given[0] == '\\') return why = "absolute paths are refused", false;
  if (given.find(':') != std::string::npos) return why = "drive letters and ':' are refused", false;
  std::vector<std::string> parts;
  size_t start = 0;
  // i runs one past the last character so that the end of the text closes the last part, as a
  // separator would. With this, "pictures\.\a.jpg" comes out as "pictures/a.jpg".
  for (size_t i = 0; i <= given.size(); ++i) {
    if (i < given.size() && given[i] != '/' && given[i] != '\\') continue;
    const std::string part = given.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return why = "'..' is refused: files stay inside the show's folder", false;
    if (part.back() == '.' || part.back() == ' ') return why = "a name ending in '.' or ' ' is refused", false;
    if (IsDeviceName(part)) return why = "\"" + part + "\" is a device name", false;
    // strchr would also match a NUL, but control characters were refused above.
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
namespace {

std::wstring Wide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, nullptr, 0);
  if (n <= 0) return L"";
  std::wstring out((size_t)n, L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, &out[0], n);
  out.pop_back();
  return out;
}

// Where a file or folder finally is: links and junctions followed, every name in its long form,
// in lower case (Windows compares names so); "" when it cannot be opened.
std::wstring FinalPath(const std::wstring& path) {
  if (path.empty()) return L"";
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return L"";
  std::wstring out(32768, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(h, &out[0], (DWORD)out.size(), FILE_NAME_NORMALIZED);
  CloseHandle(h);
  if (n == 0 || n >= out.size()) return L"";
  out.resize(n);
  CharLowerBuffW(&out[0], n);
  while (out.size() > 1 && out.back() == L'\\') out.pop_back();
  return out;
}

}  // namespace

// Windows: the file must finally be exactly the folder's final path and the relative name. A link
// or junction on the way (reparse points), a short 8.3 alias ("note~snu.scr" for
// "notes.scrapbook") or any other second name of a file changes the final path, and is refused.
// A file not there yet is judged by its folder, which must be where it says.
bool StaysInsideFolder(const std::string& folder, const std::string& relative) {
  const std::string start = folder.empty() ? ".\\" : folder;
  const std::wstring base = FinalPath(Wide(start));
  std::wstring rel = Wide(relative);
  if (base.empty() || rel.empty()) return false;
  for (wchar_t& c : rel)
    if (c == L'/') c = L'\\';
  CharLowerBuffW(&rel[0], (DWORD)rel.size());
  const std::wstring target = Wide(start) + rel;
  const std::wstring final = FinalPath(target);
  if (!final.empty()) return final == base + L"\\" + rel;
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) return false;  // there, yet not to be opened
  const size_t slash = rel.rfind(L'\\');
  if (slash == std::wstring::npos) return true;
  return FinalPath(Wide(start) + rel.substr(0, slash)) == base + L"\\" + rel.substr(0, slash);
}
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
