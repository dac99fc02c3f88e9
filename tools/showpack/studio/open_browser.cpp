/*
 * Starts the user's browser on a small page that redirects to the given address. Open builds the
 * page, has WritePrivateFile store it in a newly created file, and hands that file to
 * ShellExecuteW on Windows or to xdg-open elsewhere. The names are kept in the object and its
 * destructor removes what they point to, so the object must live until the browser has read the
 * page.
 */
#include "tools/showpack/studio/open_browser.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

std::string ForwardingPage(const std::string& url) {
  return "<!doctype html>\n<meta charset=\"utf-8\">\n<meta name=\"referrer\" content=\"no-referrer\">\n"
         "<meta http-equiv=\"refresh\" content=\"0; url=" + url + "\">\n<title>showpack studio</title>\n"
         "<a href=\"" + url + "\">showpack studio</a>\n";
}

namespace {

#ifdef _WIN32
// The user's own temporary folder: other users may not read it.
bool WritePrivateFile(const std::string& text, std::string& folder, std::string& file) {
  wchar_t temp[MAX_PATH], path[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    swprintf(path, MAX_PATH, L"%lsshowpack-studio-%lu-%d.html", temp, GetCurrentProcessId(), attempt);
    // CREATE_NEW never opens an existing file, so a name already taken leads to the next attempt
    // number. Share mode 0 keeps others from opening it until the handle is closed.
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(h, text.data(), (DWORD)text.size(), &written, nullptr) && written == text.size();
    CloseHandle(h);
    // A UTF-16 unit needs at most three bytes in UTF-8.
    char utf8[MAX_PATH * 3];
    if (!ok || !WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8, sizeof utf8, nullptr, nullptr)) {
      DeleteFileW(path);
      return false;
    }
    // Left empty so that the destructor removes the file alone and not the shared temporary
    // folder.
    folder.clear();
    file = utf8;
    return true;
  }
  return false;
}
#else
// A folder of mode 0700 made for the purpose, in the user's runtime folder when there is one.
bool WritePrivateFile(const std::string& text, std::string& folder, std::string& file) {
  const char* base = getenv("XDG_RUNTIME_DIR");
  struct stat st;
  // The runtime folder counts only if it is a directory this user owns.
  if (!base || !*base || stat(base, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) base = getenv("TMPDIR");
  if (!base || !*base) base = "/tmp";
  std::string name = std::string(base) + "/showpack-studio-XXXXXX";
  // mkdtemp replaces the X's in place, so name holds the real folder afterwards.
  if (!mkdtemp(&name[0])) return false;  // mode 0700
  // Stored before the file is opened, so the destructor can remove the folder even if writing
  // fails.
  folder = name;
  file = folder + "/open.html";
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == (ssize_t)text.size();
  if (fd >= 0) close(fd);
  return ok;
}
#endif

}  // namespace

BrowserOpener::~BrowserOpener() {
  // The file goes first, as a folder can be removed only when empty.
  if (!file_.empty()) remove(file_.c_str());
  if (!folder_.empty()) remove(folder_.c_str());
}

bool BrowserOpener::Open(const std::string& url) {
  if (!WritePrivateFile(ForwardingPage(url), folder_, file_)) return false;
#ifdef _WIN32
  std::wstring wide(file_.size() + 1, L'\0');
  // The count includes the terminating null, which pop_back takes off; a failed conversion gives 0
  // and leaves the string empty.
  wide.resize((size_t)MultiByteToWideChar(CP_UTF8, 0, file_.c_str(), -1, &wide[0], (int)wide.size()));
  if (!wide.empty()) wide.pop_back();
  return (INT_PTR)ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL) > 32;
#else
  // The file is one argument of xdg-open, run without a shell. A grandchild runs it so that
  // nothing is left to reap and the studio never waits for the browser.
  std::string target = "file://";
  // Works byte by byte: a space (0x20) becomes %20, from the high four bits and then the low four.
  for (unsigned char c : file_) {
    if (isalnum(c) || strchr("/-._~", c)) target += (char)c;
    else target += "%" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
  }
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (fork() == 0) {
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) dup2(null, 0), dup2(null, 1), dup2(null, 2);
      execlp("xdg-open", "xdg-open", target.c_str(), (char*)nullptr);
      // Reached only if execlp fails; _exit skips the exit handlers and stdio buffers copied from
      // the studio.
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The status belongs to the child, not to the grandchild that runs xdg-open, so the result rests
  // on the program's presence here.
  return access("/usr/bin/xdg-open", X_OK) == 0;
#endif
}
