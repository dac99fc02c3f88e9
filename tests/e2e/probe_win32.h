// Probe: what an end-to-end test sees and does on the Wine desktop — windows by class, the screen's
// pixels, keyboard and mouse input. Used in-process by e2e_tests.exe and from scripts by probe.exe.
#pragma once
#include <windows.h>

#include <vector>

// The first top-level window of the class, or nullptr.
HWND FindWindowOfClass(const char* className);
// Waits up to timeoutMs for a window of the class; nullptr when none appeared.
HWND WaitForWindowOfClass(const char* className, DWORD timeoutMs);
// Waits up to timeoutMs until no window of the class exists.
bool WaitForNoWindowOfClass(const char* className, DWORD timeoutMs);

// A captured screen area: 24-bit pixels, rows top to bottom, red, green, blue.
struct Capture {
  int width = 0, height = 0;
  std::vector<BYTE> rgb;
  COLORREF PixelAt(int x, int y) const;  // RGB(); CLR_INVALID outside
};
// The whole primary screen (or the rectangle) as the display shows it now.
bool CaptureScreen(Capture& out);
bool CaptureRect(const RECT& area, Capture& out);
// Writes a capture as a 24-bit bottom-up BMP file.
bool SaveBmp(const Capture& capture, const char* path);

// Input as the user would give it (SendInput): a key press and release, mouse moves and clicks.
void SendKey(WORD virtualKey);
void SendMouseMove(int x, int y);
void SendClick(int x, int y);
