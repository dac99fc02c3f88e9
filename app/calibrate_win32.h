// The machine's calibration: the number of stop-event tests per second, kept with the hardware
// description under HKEY_CURRENT_USER\Software\<registry key> ("SysInfo", "Times") and measured
// again only when the description changes or the count is missing.
#pragma once
#include <windows.h>

#include "framework/cstring.h"

class CWnd;

// Reads or measures *loopsPerSecond (one second of counting on a CSceneThread when measuring).
void CalibrateMachine(DWORD* loopsPerSecond, CWnd* mainWindow);
// The current hardware description, "%u,%u,%u,%u,%u,%u,%u,%u,%u" of the system information.
CString CurrentSysInfo();
