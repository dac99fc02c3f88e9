// The entry points of the settings, password and saver modes, for the application's mode dispatch.
#pragma once
#include "app/password_dlg_win32.h"  // RunPasswordMode
#include "app/saver_wnd_win32.h"     // StartSaverMode
#include "app/settings_dlg_win32.h"  // RunSettingsMode
