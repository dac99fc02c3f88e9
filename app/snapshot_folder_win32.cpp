#include "app/snapshot_folder_win32.h"

#include <stdlib.h>

const char kSnapshotLockName[] = "owner.lock";

namespace {

const char kFolderPrefix[] = "ShowSaver-";

bool ProcessRuns(DWORD id) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (!process) return false;
  bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

// True when the folder's owner is gone: its lock file could be deleted (no open handle keeps it),
// or it has none and no process of the folder's id runs (a saver between making its folder and its lock).
bool IsLeftOver(const CString& folder, DWORD ownerId) {
  CString lock = folder + kSnapshotLockName;
  if (DeleteFileA(lock)) return true;
  if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;  // held open by its running owner
  return !ProcessRuns(ownerId);
}

// Deletes the files directly inside folder (a snapshot folder holds no subfolders), then the folder.
void DeleteFolder(const CString& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(folder + "*", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA(folder + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder);
}

// The process id in a folder name "ShowSaver-<hex id>", or 0 for another name.
DWORD OwnerOf(const char* name) {
  const int prefix = lstrlenA(kFolderPrefix);
  if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name, prefix, kFolderPrefix, prefix) != CSTR_EQUAL) return 0;
  char* end = nullptr;
  unsigned long id = strtoul(name + prefix, &end, 16);
  return end && *end == 0 && end != name + prefix ? (DWORD)id : 0;
}

}  // namespace

void RemoveLeftoverSnapshotFolders(const char* tempFolder) {
  CString temp(tempFolder);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(temp + kFolderPrefix + "*", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    DWORD owner = OwnerOf(found.cFileName);
    if (owner == 0) continue;
    CString folder = temp + found.cFileName + "\\";
    if (IsLeftOver(folder, owner)) DeleteFolder(folder);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

bool SnapshotFolder::Create(const char* tempFolder) {
  Remove();
  RemoveLeftoverSnapshotFolders(tempFolder);
  char name[32];
  wsprintfA(name, "%s%lX\\", kFolderPrefix, GetCurrentProcessId());
  CString folder = CString(tempFolder) + name;
  // A folder of this id that exists already was left by an earlier process with the same id (kept
  // above because the id runs again): it is ours now.
  if (!CreateDirectoryA(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  lock = CreateFileA(folder + kSnapshotLockName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (lock == INVALID_HANDLE_VALUE) {
    RemoveDirectoryA(folder);
    return false;
  }
  path = folder;
  return true;
}

void SnapshotFolder::Remove() {
  if (lock != INVALID_HANDLE_VALUE) {
    CloseHandle(lock);
    lock = INVALID_HANDLE_VALUE;
    DeleteFileA(path + kSnapshotLockName);
  }
  if (!path.IsEmpty()) RemoveDirectoryA(path);
  path.Empty();
}
