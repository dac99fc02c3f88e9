// The program's one application object, constructed before WinMain runs.
#include "app/screensaver_app_win32.h"

ScreenSaverApp theApp;
