// AfxMessageBox: every message the program shows goes through here. A hook, when set, receives the
// text and type instead of a box being shown (tests read messages this way; no box blocks a run).
#pragma once
#include "framework/wintypes.h"

typedef int (*MessageBoxHook)(const char* text, UINT type);

int AfxMessageBox(const char* text, UINT type = MB_OK);
// How many messages have been shown (or handed to the hook) so far, on any thread.
int AfxMessageBoxCount();
// Returns the previous hook; nullptr restores the platform's behaviour.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Defined once per platform (msgbox_win32.cpp, msgbox_native.cpp): shows the box for real.
int PlatformMessageBox(const char* text, UINT type);
