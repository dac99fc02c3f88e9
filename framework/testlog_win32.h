// The runtime's one test seam: when the environment variable SHOWSAVER_TEST_LOG names a file, the
// program appends one line per event to it ("msgbox: <text>" instead of showing a message box,
// "load: ok" / "load: failed" for the saver's show) so that a test run never blocks on a box.
#pragma once

// TRUE when SHOWSAVER_TEST_LOG is set (read once per process).
bool TestLogEnabled();
// Appends prefix, text and a line end; nothing when the seam is off.
void TestLogAppend(const char* prefix, const char* text);
