// Start-up helpers of the application object: the command-line switch, the temporary folder, the
// operating-system family and two path helpers of link launching.
#pragma once
#include "framework/cstring.h"

enum class SaverMode { none, settings, preview, saver, password };

// TRUE when the (already cut) argument is the letter, after one optional leading '-' or '/',
// ignoring case.
bool MatchSwitch(const char* argument, char letter);
// The mode the command line selects: no argument is settings; otherwise the first argument cut to
// two characters, tried against c, p, s, a in that order; none when nothing matches.
SaverMode ChooseMode(int argc, char** argv);

// The temporary folder followed directly by the file name.
CString TempFilePath(const char* fileName);

// 0..4 from the version query (4 = Windows NT 5.x); OsFamilyOf is its table.
int GetOsFamily();
int OsFamilyOf(bool queryOk, DWORD platformId, DWORD major, DWORD minor);

// The path up to and including its last backslash; empty when it has none.
CString DirectoryOf(const char* path);
// TRUE when the file exists and can be opened for no access with read sharing.
bool FileExists(const char* path);
