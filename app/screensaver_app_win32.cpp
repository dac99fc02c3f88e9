#include "app/screensaver_app_win32.h"

#include <stdlib.h>

#include "app/calibrate_win32.h"
#include "app/modes_win32.h"
#include "app/link_launch_win32.h"
#include "app/preview_wnd_win32.h"
#include "app/snapshots_win32.h"
#include "app/startup_helpers_win32.h"
#include "app/stop_timing_win32.h"
#include "framework/archive.h"
#include "framework/exceptions.h"
#include "framework/file_win32.h"
#include "framework/msgbox.h"
#include "framework/testlog_win32.h"
#include "framework/wnd_win32.h"
#include "picture/show_picture_win32.h"
#include "resources/resource_ids.h"
#include "show/loader.h"
#include "show/registry.h"
#include "show/writer.h"

ScreenSaverApp::ScreenSaverApp() {
  ZeroMemory(&windowClass, sizeof windowClass);
  new ItemRegistry();  // sets the process-wide pointer; deleted by the destructor
}

ScreenSaverApp::~ScreenSaverApp() {
  delete GetItemRegistry();
  snapshots.Finish();
  if (!desktopSnapshotPath.IsEmpty()) DeleteFileA(desktopSnapshotPath);
  if (!wallpaperSnapshotPath.IsEmpty()) DeleteFileA(wallpaperSnapshotPath);
  snapshotFolder.Remove();
  if (!pendingLink.IsEmpty()) OpenPendingLink(pendingLink);
  LogStopExit();
}

BOOL ScreenSaverApp::InitInstance() {
  Enable3dControlsStatic();
  // The snapshots go to this process's own folder (the temporary folder itself if it cannot be
  // made) and are written while start-up goes on; each mode waits for them before its first window.
  if (snapshotFolder.Create(TempFilePath(""))) SetSnapshotFolder(snapshotFolder.Path());
  const CString folder = snapshotFolder.Path().IsEmpty() ? TempFilePath("") : snapshotFolder.Path();
  desktopSnapshotPath = folder + "desktop.bmp";
  wallpaperSnapshotPath = folder + "wallpaper.bmp";
  snapshots.Start(desktopSnapshotPath, wallpaperSnapshotPath);

  SHFILEINFOA info;
  ZeroMemory(&info, sizeof info);
  if (__argc > 0 && SHGetFileInfoA(__argv[0], 0, &info, sizeof info, SHGFI_DISPLAYNAME) && info.szDisplayName[0])
    appName = info.szDisplayName;
  SetRegistryKey(IDS_REGISTRY_KEY);

  windowClass.style = CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = AfxWndProc;
  windowClass.hInstance = m_hInstance;
  windowClass.lpszClassName = "SS4.3";

  const SaverMode mode = ChooseMode(__argc, __argv);
  if (mode != SaverMode::saver) snapshots.Finish();  // the saver loads its show meanwhile
  switch (mode) {
    case SaverMode::saver: return RunSaver();
    case SaverMode::password: return RunPassword();
    case SaverMode::settings:
      // the window in front when the program starts owns the dialog; without arguments none does
      return RunSettingsMode(__argc > 1 ? GetForegroundWindow() : nullptr);
    case SaverMode::preview: return StartPreviewMode(__argc > 2 ? __argv[2] : nullptr);
    case SaverMode::none: break;
  }
  return FALSE;
}

BOOL ScreenSaverApp::RunSaver() {
  const int messagesBefore = AfxMessageBoxCount();
  BOOL loaded = OpenPayload();
  snapshots.Finish();  // on disk before the window covers the screen and before the show reads them
  TestLogAppend("load: ", loaded ? "ok" : "failed");
  if (loaded) return StartSaverMode();
  // A show that cannot load always says why, once: an item that failed has said it already.
  if (loadReport.failure != kLoadNoShow && AfxMessageBoxCount() == messagesBefore)
    AfxMessageBox(LoadFailureMessage(loadReport), MB_ICONSTOP);
  return FALSE;
}

BOOL ScreenSaverApp::RunPassword() {
  return RunPasswordMode(__argc > 2 ? (HWND)(INT_PTR)atol(__argv[2]) : nullptr);
}

BOOL ScreenSaverApp::OpenPayload() {
  ItemList& items = GetItemRegistry()->GetItemList();
  loadReport.failure = kLoadUnreadable;
  if (__argc < 1) return FALSE;
  // By its wide name: the ANSI code page cannot spell every file name (a saver named "Łeba.scr" on
  // a Western system).
  WCHAR self[1024];
  const DWORD length = GetModuleFileNameW(nullptr, self, 1024);
  if (length == 0 || length >= 1024) return FALSE;
  HANDLE handle = CreateFileW(self, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FALSE;
  CHandleFile file(handle);  // closed after the archive
  if (!showFile.Open(self)) return FALSE;
  if (showFile.Size() <= kPayloadOffset) {
    loadReport.failure = kLoadNoShow;  // the runtime alone
    return FALSE;
  }
  if (SetFilePointer(handle, kPayloadOffset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return FALSE;
  BOOL loaded = FALSE;
  try {
    payloadBlocks.reset(new PayloadBlocks(showFile, kPayloadOffset, showFile.Size() - kPayloadOffset));
    SetBlockLocator(payloadBlocks.get());
    CArchive archive(&file, CArchive::load, 4096);
    archive.ReadDword();  // reserved
    loaded = LoadShow(archive, items, &loadReport);
  } catch (const CMemoryException&) {
    loadReport.failure = kLoadNoMemory;
  } catch (const CFileException&) {
    loadReport.failure = kLoadUnreadable;
  } catch (const CException&) {
    loadReport.failure = kLoadDamaged;
  } catch (const std::bad_alloc&) {
    loadReport.failure = kLoadNoMemory;
  }
  SetBlockLocator(nullptr);
  return loaded;
}

void ScreenSaverApp::Calibrate() { CalibrateMachine(&loopsPerSecond, m_pMainWnd); }
