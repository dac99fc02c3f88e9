#include "tools/showpack/studio/open_browser.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

bool OpenInBrowser(const std::string& url) {
#ifdef _WIN32
  return (INT_PTR)ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL) > 32;
#else
  // The address is one argument of xdg-open, run without a shell. A grandchild runs it so that
  // nothing is left to reap and the studio never waits for the browser.
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (fork() == 0) {
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) dup2(null, 0), dup2(null, 1), dup2(null, 2);
      execlp("xdg-open", "xdg-open", url.c_str(), (char*)nullptr);
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return access("/usr/bin/xdg-open", X_OK) == 0;
#endif
}
