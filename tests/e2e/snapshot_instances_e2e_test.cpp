// Snapshot files of savers whose lives overlap: each running saver writes and deletes only the files
// in its own folder of the temporary folder, and the folder of a killed saver is removed by the next
// start, while folders whose owner still runs stay.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/probe_win32.h"
#include "tests/e2e/saver_e2e_support.h"
#include "tests/e2e/scr_runner_win32.h"

using namespace saver_e2e;

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string NewTempFolder() {
  char temp[MAX_PATH], name[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  wsprintfA(name, "%sss-instances-%lu-%lu\\", temp, GetCurrentProcessId(), GetTickCount());
  CreateDirectoryA(name, nullptr);
  return name;
}

std::string OwnFolder(const std::string& temp, DWORD pid) {
  char name[32];
  wsprintfA(name, "ShowSaver-%lX\\", pid);
  return temp + name;
}

void WriteFile(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD done = 0;
  ::WriteFile(h, "x", 1, &done, nullptr);
  CloseHandle(h);
}

// A runtime started with TMP and TEMP pointing at a folder of the test.
struct Saver {
  Saver(const std::string& scr, const char* arguments, const std::string& temp) {
    std::string command = "\"" + scr + "\" " + arguments;
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    char oldTmp[MAX_PATH] = "", oldTemp[MAX_PATH] = "";
    GetEnvironmentVariableA("TMP", oldTmp, MAX_PATH);
    GetEnvironmentVariableA("TEMP", oldTemp, MAX_PATH);
    SetEnvironmentVariableA("TMP", temp.c_str());
    SetEnvironmentVariableA("TEMP", temp.c_str());
    SetEnvironmentVariableA("SHOWSAVER_TEST_LOG", (scr + ".log").c_str());  // no box can block
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
    SetEnvironmentVariableA("TMP", oldTmp);
    SetEnvironmentVariableA("TEMP", oldTemp);
    SetEnvironmentVariableA("SHOWSAVER_TEST_LOG", nullptr);
  }
  ~Saver() {
    if (!started) return;
    Kill();
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  bool Ended(DWORD ms) { return WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0; }
  void Kill() {
    if (!Ended(0)) TerminateProcess(pi.hProcess, 0xDEAD);
    Ended(5000);
  }
  bool started = false;
  PROCESS_INFORMATION pi = {};
};

bool WaitExists(const std::string& path, DWORD ms) {
  for (DWORD waited = 0; !Exists(path); waited += 20) {
    if (waited >= ms) return false;
    Sleep(20);
  }
  return true;
}

TEST(SnapshotInstances, OverlappingSaversKeepTheirOwnFilesAndAKilledOnesAreCleanedAtTheNextStart) {
  const std::string temp = NewTempFolder();
  const std::string scr = WriteScr(Payload({}));  // an empty show plays until input
  ASSERT_FALSE(scr.empty());

  // Folders that are not left over: one whose lock its owner holds open (this test), and one that has
  // no lock yet while a process of its id runs (this test again).
  const std::string held = OwnFolder(temp, 0x7FFFFFF1), young = OwnFolder(temp, GetCurrentProcessId());
  CreateDirectoryA(held.c_str(), nullptr);
  CreateDirectoryA(young.c_str(), nullptr);
  WriteFile(held + "desktop.bmp");
  WriteFile(young + "desktop.bmp");
  HANDLE lock = CreateFileA((held + "owner.lock").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);

  Saver first(scr, "/s", temp);
  ASSERT_TRUE(first.started);
  const std::string firstFolder = OwnFolder(temp, first.pi.dwProcessId);
  ASSERT_TRUE(WaitExists(firstFolder + "wallpaper.bmp", 15000)) << "the saver's snapshots in its own folder";
  ASSERT_TRUE(WaitExists(firstFolder + "desktop.bmp", 1000));

  // A second start whose mode ends at once (a preview without a usable handle) comes and goes while
  // the first runs: it removes its own files only.
  {
    Saver second(scr, "/p 0", temp);
    ASSERT_TRUE(second.started);
    ASSERT_TRUE(second.Ended(15000));
    EXPECT_FALSE(Exists(OwnFolder(temp, second.pi.dwProcessId))) << "the second start's folder is gone";
  }
  EXPECT_TRUE(Exists(firstFolder + "desktop.bmp")) << "the running saver's files are untouched";
  EXPECT_TRUE(Exists(firstFolder + "wallpaper.bmp"));
  EXPECT_FALSE(first.Ended(0));

  // Killed, the first saver leaves its folder behind; the next start removes it.
  first.Kill();
  EXPECT_TRUE(Exists(firstFolder + "desktop.bmp"));
  {
    Saver third(scr, "/p 0", temp);
    ASSERT_TRUE(third.started);
    ASSERT_TRUE(third.Ended(15000));
  }
  EXPECT_FALSE(Exists(firstFolder)) << "the killed saver's folder is removed at the next start";
  EXPECT_TRUE(Exists(held + "desktop.bmp")) << "a folder whose lock is held stays";
  EXPECT_TRUE(Exists(young + "desktop.bmp")) << "a folder without a lock whose process runs stays";

  CloseHandle(lock);
  for (const std::string& f : {held, young}) {
    DeleteFileA((f + "desktop.bmp").c_str());
    DeleteFileA((f + "owner.lock").c_str());
    RemoveDirectoryA(f.c_str());
  }
  RemoveDirectoryA(temp.c_str());
}

}  // namespace
