// SnapshotFolder: the running saver's own folder for its snapshot files, "ShowSaver-<process id>"
// in the temporary folder, so that savers whose lives overlap never share or delete each other's
// files. The folder holds a lock file that stays open while its owner runs; a folder whose lock can
// be deleted (its owner was killed), or that has no lock while no process of its id runs, is left
// over and is removed by the next start.
#pragma once
#include <windows.h>

#include "framework/cstring.h"

class SnapshotFolder {
 public:
  SnapshotFolder() = default;
  ~SnapshotFolder() { Remove(); }
  SnapshotFolder(const SnapshotFolder&) = delete;
  SnapshotFolder& operator=(const SnapshotFolder&) = delete;

  // Removes the folders left over in tempFolder (with its trailing backslash), then makes this
  // process's folder and takes its lock. False when the folder or the lock cannot be made.
  bool Create(const char* tempFolder);
  // The folder with its trailing backslash; empty before Create or after it failed.
  const CString& Path() const { return path; }
  // Releases the lock and removes the folder once it is empty (the owner deletes its files first).
  void Remove();

 private:
  CString path;
  HANDLE lock = INVALID_HANDLE_VALUE;
};

// The name of the lock file inside a snapshot folder.
extern const char kSnapshotLockName[];
// Removes every left-over snapshot folder in tempFolder (see above); folders of running savers stay.
void RemoveLeftoverSnapshotFolders(const char* tempFolder);
