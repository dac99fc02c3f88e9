/*
 * Finds how many stop-event tests this machine makes in one second. The count is stored in the
 * registry beside a text that describes the hardware: while that text still matches, the stored
 * count is returned, otherwise a scene thread counts for a second and both values are written
 * back. If the registry key cannot be opened, nothing is remembered and the count is measured on
 * each call.
 */
#include "app/calibrate_win32.h"

#include "app/saver_wnd_win32.h"
#include "app/scene_thread_win32.h"
#include "app/settings_dlg_win32.h"
#include "framework/app_win32.h"
#include "resources/dialog_ids.h"
#include "resources/resource_ids.h"

CString CurrentSysInfo() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  char text[160];
  wsprintfA(text, "%u,%u,%u,%u,%u,%u,%u,%u,%u", (UINT)info.dwPageSize, (UINT)(UINT_PTR)info.lpMinimumApplicationAddress,
            (UINT)(UINT_PTR)info.lpMaximumApplicationAddress, (UINT)info.dwActiveProcessorMask,
            (UINT)info.dwNumberOfProcessors, (UINT)info.dwProcessorType, (UINT)info.dwAllocationGranularity,
            (UINT)info.wProcessorLevel, (UINT)info.wProcessorRevision);
  return CString(text);
}

void CalibrateMachine(DWORD* loopsPerSecond, CWnd* mainWindow) {
  CString keyPath = CString("Software\\") + LoadResourceString(IDS_REGISTRY_KEY);
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    key = nullptr;
  CString sysInfoName = LoadResourceString(IDS_SYSINFO), timesName = LoadResourceString(IDS_TIMES);

  char stored[260] = "";
  *loopsPerSecond = 0;
  if (key) {
    DWORD size = sizeof stored - 1;
    if (RegQueryValueExA(key, sysInfoName, nullptr, nullptr, (BYTE*)stored, &size) != ERROR_SUCCESS) size = 0;
    // The registry may hold a text without its terminator, so one is put behind the bytes read. At
    // most 259 of the 260 bytes are filled; a failed read leaves size 0 and so an empty text.
    stored[size < sizeof stored ? size : sizeof stored - 1] = 0;
    DWORD times = 0;
    size = sizeof times;
    if (RegQueryValueExA(key, timesName, nullptr, nullptr, (BYTE*)&times, &size) == ERROR_SUCCESS && size == sizeof times)
      *loopsPerSecond = times;
  }
  CString current = CurrentSysInfo();
  // A nonzero count can only have come through key, so key is open here.
  if (*loopsPerSecond != 0 && lstrcmpA(stored, current) == 0) {  // the machine is known
    RegCloseKey(key);
    return;
  }

  const int counting = 1;
  // The thread is handed the addresses of loopsPerSecond and of the local counting, so it is
  // stopped and deleted before this function returns.
  CSceneThread* counter = new CSceneThread(static_cast<SaverWnd*>(mainWindow), loopsPerSecond, &counting);
  if (counter->CreateThread(CREATE_SUSPENDED)) {
    counter->SetThreadPriority(THREAD_PRIORITY_NORMAL);
    counter->ResumeThread();
    // The length of this sleep sets the unit: what is counted in 1000 ms is the count per second.
    Sleep(1000);
  }
  counter->Stop();
  delete counter;

  if (key) {
    RegSetValueExA(key, sysInfoName, 0, REG_SZ, (const BYTE*)current.c_str(), (DWORD)current.GetLength() + 1);
    // A count that is still 0 is stored too; the next call takes 0 as missing and measures again.
    DWORD times = *loopsPerSecond;
    RegSetValueExA(key, timesName, 0, REG_DWORD, (const BYTE*)&times, sizeof times);
    RegCloseKey(key);
  }
}
