// ScreenSaverApp: the one application object. Its constructor creates the item registry; its
// InitInstance writes the snapshots, chooses the profile and runs the mode of the command line; its
// destructor shuts down in order.
#pragma once
#include <windows.h>

#include "app/snapshot_folder_win32.h"
#include "app/snapshot_taker_win32.h"
#include "framework/app_win32.h"
#include "framework/cstring.h"

class CSceneThread;

class ScreenSaverApp : public CWinApp {
 public:
  ScreenSaverApp();
  ~ScreenSaverApp() override;

  BOOL InitInstance() override;
  // Loads the show appended to the program's own file into the registry's item list.
  BOOL OpenPayload();
  // Reads the machine calibration, or measures it once per machine.
  void Calibrate();

  CString pendingLink;           // opened at process end when not empty
  CSceneThread* sceneThread = nullptr;
  DWORD loopsPerSecond = 0;
  CString desktopSnapshotPath;
  CString wallpaperSnapshotPath;
  SnapshotFolder snapshotFolder;  // holds the two snapshot files of this process
  SnapshotTaker snapshots;        // writes them while the show loads
  WNDCLASSA windowClass;         // "SS4.3", shared by the saver and preview windows

 private:
  BOOL RunSaver();
  BOOL RunPassword();
};
