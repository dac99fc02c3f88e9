// The Xvnc session's display as a test inside it sees and drives it (tests/e2e/monitors/
// xvnc-session.sh runs the test program): layouts of real monitors, the X pointer and its image.
// Monitors are given in X coordinates, as the outputs VNC-0, VNC-1, ...; Windows puts the primary
// one at (0, 0), so the others may have negative coordinates.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace xvnc {

struct Screen {
  int x, y, w, h;  // X coordinates
};

// True inside a session (SS_XVNC_DIR is set).
bool InSession();
// One request to the session; its answer ("ok", "error ...", or the request's value).
std::string Request(const std::string& line);

// A layout of the session's display and what Windows makes of it.
struct Layout {
  std::vector<Screen> screens;
  int primary = 0;
  // Screen i in Windows coordinates (the primary at the origin).
  RECT Monitor(int i) const;
  // An X point from a Windows one.
  POINT ToX(POINT p) const;
};
// Asks for the layout and waits until Windows lists its monitors; an empty text on success, else
// what went wrong.
std::string Apply(const Layout& layout);

// The monitors as Windows lists them now.
std::vector<RECT> WindowsMonitors();
// Moves the X pointer to the Windows point; a left click there.
void PointerTo(const Layout& layout, int x, int y);
void ClickAt(const Layout& layout, int x, int y);
// The count of the pointer image's pixels that can be seen (-1 when it cannot be read).
long VisiblePointerPixels();
// A screenshot of the X screen into SS_XVNC_SHOTS, when set.
void Shot(const char* name);

}  // namespace xvnc
