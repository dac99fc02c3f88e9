/*
 * Builds show files and runs them as separate processes for the tests. WriteScr appends a payload
 * to the bytes of a runtime and stores the result under a new name in one temporary folder per
 * test process. RunScr starts such a file, polls until it ends or its time is up, and calls the
 * caller's driver once when the watched window appears. The name of a log file reaches the program
 * through an environment variable, and the lines found there come back in the RunResult.
 */
#include "tests/e2e/scr_runner_win32.h"

#include "tests/e2e/probe_win32.h"

#ifndef SS_RUNTIME_SCR
#error "SS_RUNTIME_SCR names the padded runtime"
#endif

bool RunResult::HasLine(const std::string& line) const {
  for (const auto& l : log)
    if (l == line) return true;
  return false;
}

int RunResult::CountPrefix(const std::string& prefix) const {
  int n = 0;
  for (const auto& l : log) n += l.compare(0, prefix.size(), prefix) == 0;
  return n;
}

const char* RuntimePath() {
  static std::string path = std::string("Z:") + SS_RUNTIME_SCR;  // the unix path on Wine's Z: drive
  return path.c_str();
}

static std::string RunFolder() {
  static std::string folder;
  if (folder.empty()) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char name[MAX_PATH];
    wsprintfA(name, "%sss-e2e-%lu-%lu", temp, GetCurrentProcessId(), GetTickCount());
    CreateDirectoryA(name, nullptr);
    folder = name;
  }
  return folder;
}

static bool ReadWhole(const std::string& path, std::vector<BYTE>& out) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(h, nullptr), done = 0;
  out.resize(size);
  bool ok = size == 0 || (ReadFile(h, out.data(), size, &done, nullptr) && done == size);
  CloseHandle(h);
  return ok;
}

std::string WriteScr(const std::vector<BYTE>& payload, const char* runtimePath) {
  static LONG counter = 0;
  std::vector<BYTE> bytes;
  if (!ReadWhole(runtimePath, bytes)) return std::string();
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  char name[64];
  // The counter keeps the names apart within this process, so a later show does not overwrite an
  // earlier one.
  wsprintfA(name, "\\show-%lu-%ld.scr", GetCurrentProcessId(), InterlockedIncrement(&counter));
  std::string path = RunFolder() + name;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  DWORD done = 0;
  bool ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &done, nullptr) && done == bytes.size();
  CloseHandle(h);
  return ok ? path : std::string();
}

RunResult RunScr(const std::string& path, const char* arguments, const RunOptions& options) {
  RunResult result;
  std::string logPath = path + ".log";
  // The same file is often run several times; lines of an earlier run must not be counted again.
  DeleteFileA(logPath.c_str());
  SetEnvironmentVariableA("SHOWSAVER_TEST_LOG", logPath.c_str());
  std::string command = "\"" + path + "\"";
  if (arguments && *arguments) command += std::string(" ") + arguments;
  std::vector<char> line(command.begin(), command.end());
  line.push_back(0);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  DWORD start = GetTickCount();
  result.started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
  // The child got its copy of the environment when it was created, so the variable can go before
  // any other process inherits it.
  SetEnvironmentVariableA("SHOWSAVER_TEST_LOG", nullptr);
  if (!result.started) return result;
  bool notified = false;
  for (;;) {
    DWORD wait = WaitForSingleObject(pi.hProcess, 20);
    if (options.watchClass && FindWindowOfClass(options.watchClass)) {
      result.sawWindow = true;
      if (options.onWindow && !notified) {
        notified = true;
        // Runs on this thread and holds up the loop, so its waits count towards timeoutMs although
        // the limit is checked after it returns.
        options.onWindow(FindWindowOfClass(options.watchClass), options.context);
      }
    }
    if (wait == WAIT_OBJECT_0) break;
    if (GetTickCount() - start >= options.timeoutMs) {
      result.timedOut = true;
      TerminateProcess(pi.hProcess, 0xDEAD);
      WaitForSingleObject(pi.hProcess, 5000);
      break;
    }
  }
  result.elapsedMs = GetTickCount() - start;
  GetExitCodeProcess(pi.hProcess, &result.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::vector<BYTE> text;
  if (ReadWhole(logPath, text)) {
    std::string current;
    for (BYTE b : text) {
      // Splits at line feeds and drops carriage returns: "a\r\nb" gives "a" and "b", the last one
      // through the check after the loop. Without a log file the list stays empty.
      if (b == '\n') {
        result.log.push_back(current);
        current.clear();
      } else if (b != '\r') {
        current += (char)b;
      }
    }
    if (!current.empty()) result.log.push_back(current);
  }
  return result;
}
