// ScreenSaverApp: the one application object. Its constructor creates the item registry; its
// InitInstance writes the snapshots, chooses the profile and runs the mode of the command line; its
// destructor shuts down in order.
#pragma once
#include <windows.h>

#include <memory>

#include "app/snapshot_folder_win32.h"
#include "app/snapshot_taker_win32.h"
#include "framework/app_win32.h"
#include "framework/cstring.h"
#include "framework/file_win32.h"
#include "show/loader.h"
#include "show/payload_blocks.h"

class CSceneThread;

class ScreenSaverApp : public CWinApp {
 public:
  ScreenSaverApp();
  ~ScreenSaverApp() override;

  BOOL InitInstance() override;
  // Loads the show appended to the program's own file into the registry's item list; why it failed
  // goes to loadReport. The embedded files stay in the file (showFile) and are read when needed.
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
  LoadReport loadReport;
  // The show's file and where its embedded files lie: the items read their files through these
  // until the destructor's body has deleted them.
  CReadAtFile showFile;
  std::unique_ptr<PayloadBlocks> payloadBlocks;

 private:
  BOOL RunSaver();
  BOOL RunPassword();
};
