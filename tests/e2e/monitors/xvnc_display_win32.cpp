/*
 * Drives the display of an Xvnc session from a Windows test by exchanging small text files in the
 * directory that SS_XVNC_DIR names. Request sends one line and polls for the reply, and the
 * pointer, screenshot and layout calls are built on it. Apply also polls Windows after the
 * session's "ok", because the new monitors may be listed later than the answer. Pointer positions
 * come in Windows coordinates and are shifted by the layout's primary screen, so callers pass the
 * layout that is in force. The file names are fixed, so requests must not overlap.
 */
#include "tests/e2e/monitors/xvnc_display_win32.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

namespace xvnc {

static std::string SessionDir() {
  char dir[MAX_PATH] = "";
  // For a value that does not fit, the call returns the size it needs, so the upper bound turns a
  // cut-off path into "no session", just like an unset variable.
  DWORD n = GetEnvironmentVariableA("SS_XVNC_DIR", dir, sizeof dir);
  return n > 0 && n < sizeof dir ? std::string(dir) : std::string();
}

bool InSession() { return !SessionDir().empty(); }

static bool ReadText(const std::string& path, std::string& text) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  char buffer[1024];
  DWORD got = 0;
  BOOL ok = ReadFile(h, buffer, sizeof buffer - 1, &got, nullptr);
  CloseHandle(h);
  if (!ok) return false;
  text.assign(buffer, got);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return true;
}

std::string Request(const std::string& line) {
  const std::string dir = SessionDir();
  if (dir.empty()) return "error not in an Xvnc session";
  const std::string answer = dir + "\\answer", request = dir + "\\request", part = dir + "\\request.part";
  // An answer left by an earlier request would otherwise be read as the reply to this one.
  DeleteFileA(answer.c_str());
  HANDLE h = CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "error cannot write the request";
  DWORD done;
  WriteFile(h, line.data(), (DWORD)line.size(), &done, nullptr);
  CloseHandle(h);
  // The name "request" appears only once the line is written and the file closed, so a
  // half-written request is not picked up.
  MoveFileA(part.c_str(), request.c_str());
  const DWORD start = GetTickCount();
  std::string text;
  while (GetTickCount() - start < 20000) {
    if (ReadText(answer, text)) {
      DeleteFileA(answer.c_str());
      return text;
    }
    Sleep(20);
  }
  return "error no answer to: " + line;
}

RECT Layout::Monitor(int i) const {
  const Screen& p = screens[(size_t)primary];
  const Screen& s = screens[(size_t)i];
  // With a primary at +1920+0, a 1920x1080 screen at +0+0 becomes {-1920, 0, 0, 1080}.
  return RECT{s.x - p.x, s.y - p.y, s.x - p.x + s.w, s.y - p.y + s.h};
}

POINT Layout::ToX(POINT p) const {
  const Screen& primaryScreen = screens[(size_t)primary];
  return POINT{p.x + primaryScreen.x, p.y + primaryScreen.y};
}

static BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info;
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info)) ((std::vector<RECT>*)list)->push_back(info.rcMonitor);
  return TRUE;
}

std::vector<RECT> WindowsMonitors() {
  std::vector<RECT> list;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, (LPARAM)&list);
  return list;
}

// Sorts both copies first, since Windows may enumerate the monitors in another order than the
// layout has them.
static bool SameRects(std::vector<RECT> a, std::vector<RECT> b) {
  auto less = [](const RECT& l, const RECT& r) {
    return l.left != r.left ? l.left < r.left : l.top != r.top ? l.top < r.top : l.right < r.right;
  };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!EqualRect(&a[i], &b[i])) return false;
  return true;
}

std::string Apply(const Layout& layout) {
  std::string line = "layout";
  char piece[64];
  for (const Screen& s : layout.screens) {
    sprintf(piece, " %dx%d+%d+%d", s.w, s.h, s.x, s.y);
    line += piece;
  }
  sprintf(piece, " %d", layout.primary);
  line += piece;
  std::string answer = Request(line);
  if (answer != "ok") return answer;
  std::vector<RECT> want;
  for (size_t i = 0; i < layout.screens.size(); ++i) want.push_back(layout.Monitor((int)i));
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 10000) {
    // The primary's left edge is 0, so its right edge equals the width that SM_CXSCREEN must
    // report.
    if (SameRects(WindowsMonitors(), want) && GetSystemMetrics(SM_CXSCREEN) == want[(size_t)layout.primary].right)
      return "";
    Sleep(50);
  }
  return "Windows did not list the monitors of: " + line;
}

void PointerTo(const Layout& layout, int x, int y) {
  POINT p = layout.ToX(POINT{x, y});
  char line[64];
  sprintf(line, "pointer %ld %ld", (long)p.x, (long)p.y);
  Request(line);
  Sleep(100);
}

void ClickAt(const Layout& layout, int x, int y) {
  PointerTo(layout, x, y);
  Request("click");
  Sleep(100);
}

long VisiblePointerPixels() {
  std::string answer = Request("cursor");
  size_t space = answer.find(' ');
  // Error texts contain spaces too, so they are ruled out before the number after the space is
  // read: "32x32 210" gives 210.
  if (answer.compare(0, 5, "error") == 0 || space == std::string::npos) return -1;
  return atol(answer.c_str() + space + 1);
}

void Shot(const char* name) { Request(std::string("shot ") + name); }

}  // namespace xvnc
