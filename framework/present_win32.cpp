#include "framework/present_win32.h"

PresentHook volatile g_presentHook = nullptr;
