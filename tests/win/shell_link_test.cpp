// Link launching under Wine: the browser lookups in a private HKEY_CLASSES_ROOT (the process's
// classes root is redirected to a key of this test), the command lines built for the shell, and a
// real start of a stand-in "browser" that records its arguments.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/link_launch_win32.h"

// Started as the stand-in browser (SS_LINK_RECORD names the record file): writes the argument
// count and the first argument, and ends before the tests run. Started under the name
// www.setup.exe, it writes that it was run as a file.
struct BrowserStandIn {
  BrowserStandIn() {
    char path[MAX_PATH], self[MAX_PATH];
    if (!GetEnvironmentVariableA("SS_LINK_RECORD", path, MAX_PATH)) return;
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    bool asFile = lstrcmpiA(PathFindFileNameA(self), "www.setup.exe") == 0;
    if (!asFile && __argc < 2) return;
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    char text[1200];
    if (asFile)
      lstrcpyA(text, "run as a file");
    else
      wsprintfA(text, "%d|%s", __argc - 1, __argv[__argc - 1]);
    DWORD done;
    WriteFile(h, text, (DWORD)lstrlenA(text), &done, nullptr);
    CloseHandle(h);
    ExitProcess(0);
  }
} kBrowserStandIn;

namespace {

std::string ReadText(const std::string& path) {
  std::string text;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return text;
  char buffer[1024];
  DWORD done = 0;
  if (ReadFile(h, buffer, sizeof buffer, &done, nullptr)) text.assign(buffer, done);
  CloseHandle(h);
  return text;
}

void WriteText(const std::string& path, const std::string& text) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD done;
  WriteFile(h, text.data(), (DWORD)text.size(), &done, nullptr);
  CloseHandle(h);
}

// What the shell was asked to do.
struct Recorded {
  int executeExCalls = 0, executeCalls = 0;
  SHELLEXECUTEINFOA info = {};
  std::string file, parameters, directory, verb;
  int show = -1;
  HWND owner = (HWND)1;
  HANDLE process = nullptr;   // handed back as the started process
  HANDLE returned = nullptr;  // our duplicate of it, to see that it was waited for and closed
};
Recorded g_rec;
int g_family = 4;

int Family() { return g_family; }
BOOL WINAPI RecordExecuteEx(SHELLEXECUTEINFOA* info) {
  ++g_rec.executeExCalls;
  g_rec.info = *info;
  g_rec.verb = info->lpVerb ? info->lpVerb : "(null)";
  g_rec.file = info->lpFile ? info->lpFile : "(null)";
  g_rec.parameters = info->lpParameters ? info->lpParameters : "(null)";
  g_rec.directory = info->lpDirectory ? info->lpDirectory : "(null)";
  info->hProcess = g_rec.process;
  return TRUE;
}
HINSTANCE WINAPI RecordExecute(HWND owner, const char* verb, const char* file, const char* parameters,
                               const char* directory, INT show) {
  ++g_rec.executeCalls;
  g_rec.owner = owner;
  g_rec.verb = verb;
  g_rec.file = file;
  g_rec.parameters = parameters;
  g_rec.directory = directory;
  g_rec.show = show;
  return (HINSTANCE)33;
}

// HKEY_CLASSES_ROOT of this process redirected to HKCU\Software\<private key> for the fixture's life;
// a folder for browser files.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[96];
    wsprintfA(name, "Software\\ss-link-test-%lu", GetCurrentProcessId());
    keyPath = name;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root, nullptr),
              ERROR_SUCCESS);
    override_ = reinterpret_cast<OverrideFn>(GetProcAddress(GetModuleHandleA("advapi32.dll"), "RegOverridePredefKey"));
    ASSERT_NE(override_, nullptr);
    ASSERT_EQ(override_(HKEY_CLASSES_ROOT, root), ERROR_SUCCESS);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    wsprintfA(temp + lstrlenA(temp), "ss-link-%lu", GetCurrentProcessId());
    CreateDirectoryA(temp, nullptr);
    folder = temp;
    g_rec = Recorded();
    g_family = 4;
    previous = SetLinkShell(LinkShell{Family, RecordExecuteEx, RecordExecute});
  }
  void TearDown() override {
    SetLinkShell(previous);
    if (override_) override_(HKEY_CLASSES_ROOT, nullptr);
    if (root) RegCloseKey(root);
    SHDeleteKeyA(HKEY_CURRENT_USER, keyPath.c_str());
    for (const std::string& f : files) DeleteFileA(f.c_str());
    RemoveDirectoryA(folder.c_str());
  }
  // The default value of a key under the (redirected) classes root; nullptr value: the key only.
  void SetDefault(const char* path, const char* value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    if (value) RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)value, (DWORD)lstrlenA(value) + 1);
    RegCloseKey(key);
  }
  std::string NewFile(const char* name, const std::string& text = "") {
    files.push_back(folder + "\\" + name);
    WriteText(files.back(), text);
    return files.back();
  }
  static std::string Lower(std::string s) {
    for (char& c : s) c = (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
  }

  typedef LONG(WINAPI* OverrideFn)(HKEY, HKEY);
  OverrideFn override_ = nullptr;
  HKEY root = nullptr;
  std::string keyPath, folder;
  std::vector<std::string> files;
  LinkShell previous;
};

TEST(ExtractProgramPath, TheExecutableOfARegisteredCommandInLowerCase) {
  struct { const char* command; const char* path; } cases[] = {
      {"\"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE\" -nohome \"%1\"",
       "c:\\program files\\internet explorer\\iexplore.exe"},
      {"C:\\PROGRA~1\\Browser\\Browse.exe -url %1", "c:\\progra~1\\browser\\browse.exe"},
      {"  \t\"\"C:\\Odd\\Quotes.EXE\"\" %1", "c:\\odd\\quotes.exe"},
      {"\" C:\\Space\\Inside.exe\" %1", "c:\\space\\inside.exe"},
      {"C:\\Tools\\run.exe.bak\\b.exe %1", "c:\\tools\\run.exe"},  // cut after the first ".exe"
      {"C:\\Scripts\\Browser.BAT %1", "c:\\scripts\\browser.bat %1"},  // no ".exe": the text as it is
      {"", ""},
      {"\"\"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(ExtractProgramPath(c.command).c_str(), c.path) << c.command;
}

TEST(SafeLinkText, WebAndMailAddressesOnlyKeptAsOneArgument) {
  struct { const char* link; const char* safe; } cases[] = {
      {"http://www.example.com/", "http://www.example.com/"},
      {"HTTPS://Example.com/a?b=c&d=%41#top", "HTTPS://Example.com/a?b=c&d=%41#top"},
      {"ftp://files.example.com/x.zip", "ftp://files.example.com/x.zip"},
      {"mailto:someone@example.com?subject=Hi there", "mailto:someone@example.com?subject=Hi%20there"},
      {"www.example.com", "http://www.example.com"},
      {"WWW.setup.exe", "http://WWW.setup.exe"},  // a web address, never a file name
      // a quote or a backslash could end the quoted argument; spaces and tabs could start another
      {"http://x/\" --renderer-cmd-prefix=calc \"", "http://x/%22%20--renderer-cmd-prefix=calc%20%22"},
      {"http://x/a\\", "http://x/a%5C"},
      {"http://x/\t\r\nnext", "http://x/%09%0D%0Anext"},
      // anything that is not a web or mail address is not opened
      {"C:\\Windows\\System32\\calc.exe", ""},
      {"calc", ""},
      {"\\\\server\\share\\setup.exe", ""},
      {"file:///C:/Windows/System32/cmd.exe", ""},
      {"javascript:alert(1)", ""},
      {" http://leading.space/", ""},
      {"http:", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(SafeLinkText(c.link).c_str(), c.safe) << c.link;
}

TEST_F(LinkTest, TheBrowserOfTheDefaultVerbOrElseOfTheOpenVerb) {
  EXPECT_STREQ(FindProtocolBrowser().c_str(), "") << "no HTTP class";
  EXPECT_STREQ(FindOpenBrowser().c_str(), "");
  SetDefault("HTTP\\shell", "browse");  // a default verb without a command
  SetDefault("HTTP\\shell\\open\\command", "\"C:\\Open\\OPEN.exe\" \"%1\"");
  EXPECT_STREQ(FindProtocolBrowser().c_str(), "");
  EXPECT_STREQ(FindOpenBrowser().c_str(), "c:\\open\\open.exe");
  SetDefault("HTTP\\shell\\browse\\command", "C:\\Browse\\Browse.exe -new %1");
  EXPECT_STREQ(FindProtocolBrowser().c_str(), "c:\\browse\\browse.exe");
  SetDefault("HTTP\\shell", "");  // an empty default verb names nothing
  EXPECT_STREQ(FindProtocolBrowser().c_str(), "");
}

TEST_F(LinkTest, OnWindows2000AndXPTheFoundBrowserIsStartedAndWaitedFor) {
  const std::string browse = NewFile("Browse.exe"), open = NewFile("Open.exe");
  struct { const char* what; const char* verb; std::string verbCommand, openCommand, expected; } cases[] = {
      {"the default verb's browser", "browse", "\"" + browse + "\" -new \"%1\"", "\"" + open + "\" %1", Lower(browse)},
      {"its file is missing: the open verb's", "browse", "\"" + folder + "\\gone.exe\" %1", "\"" + open + "\" %1",
       Lower(open)},
      {"no default verb: the open verb's", nullptr, "", open + " %1", Lower(open)},
      {"nothing that exists: no start", "browse", folder + "\\gone.exe", folder + "\\gone too.exe", ""},
  };
  for (const auto& c : cases) {
    SHDeleteKeyA(root, "HTTP");
    if (c.verb) SetDefault("HTTP\\shell", c.verb);
    if (c.verb) SetDefault("HTTP\\shell\\browse\\command", c.verbCommand.c_str());
    SetDefault("HTTP\\shell\\open\\command", c.openCommand.c_str());
    g_rec = Recorded();
    HANDLE ended = CreateEventA(nullptr, TRUE, TRUE, nullptr);  // stands in for a process that has ended
    DuplicateHandle(GetCurrentProcess(), ended, GetCurrentProcess(), &g_rec.process, 0, FALSE, DUPLICATE_SAME_ACCESS);
    OpenPendingLink("http://www.example.com/page?a=1");
    if (c.expected.empty()) {
      EXPECT_EQ(g_rec.executeExCalls, 0) << c.what;
      CloseHandle(g_rec.process);
    } else {
      ASSERT_EQ(g_rec.executeExCalls, 1) << c.what;
      EXPECT_EQ(g_rec.info.cbSize, 60u);
      EXPECT_EQ(g_rec.info.fMask, 0x140u);
      EXPECT_EQ(g_rec.info.hwnd, nullptr);
      EXPECT_EQ(g_rec.info.nShow, SW_SHOWNORMAL);
      EXPECT_EQ(g_rec.verb, "open");
      EXPECT_EQ(g_rec.file, c.expected) << c.what;
      EXPECT_EQ(g_rec.parameters, "\"http://www.example.com/page?a=1\"");
      EXPECT_EQ(g_rec.directory, Lower(folder) + "\\") << c.what;
      DWORD flags;
      EXPECT_FALSE(GetHandleInformation(g_rec.process, &flags)) << "the process handle is closed after the wait";
    }
    EXPECT_EQ(g_rec.executeCalls, 0);
    CloseHandle(ended);
  }
}

TEST_F(LinkTest, ElsewhereTheShellOpensTheLinkAndUnsafeLinksGoNowhere) {
  SetDefault("HTTP\\shell\\open\\command", (NewFile("Open.exe") + " %1").c_str());
  for (int family : {0, 1, 2, 3}) {
    g_family = family;
    g_rec = Recorded();
    OpenPendingLink("http://www.example.com/a b");
    ASSERT_EQ(g_rec.executeCalls, 1) << family;
    EXPECT_EQ(g_rec.owner, nullptr);
    EXPECT_EQ(g_rec.verb, "open");
    EXPECT_EQ(g_rec.file, "http://www.example.com/a%20b");
    EXPECT_EQ(g_rec.parameters, "");
    EXPECT_EQ(g_rec.directory, "");
    EXPECT_EQ(g_rec.show, SW_SHOWNOACTIVATE);
    EXPECT_EQ(g_rec.executeExCalls, 0);
  }
  for (int family : {0, 4}) {
    g_family = family;
    g_rec = Recorded();
    OpenPendingLink("C:\\Windows\\System32\\cmd.exe");
    OpenPendingLink("");
    EXPECT_EQ(g_rec.executeCalls + g_rec.executeExCalls, 0) << family;
  }
}

// The real shell call and wait, with this test program registered as the browser: started so,
// it records its arguments and ends (see kBrowserStandIn), so the link must arrive as exactly one.
TEST_F(LinkTest, TheStartedBrowserGetsTheLinkAsOneArgument) {
  const std::string out = folder + "\\args.txt";
  files.push_back(out);
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  SetDefault("HTTP\\shell", "open");
  SetDefault("HTTP\\shell\\open\\command", (std::string("\"") + self + "\" -nohome \"%1\"").c_str());
  SetEnvironmentVariableA("SS_LINK_RECORD", out.c_str());
  SetLinkShell(LinkShell{Family, nullptr, nullptr});  // the system's ShellExecuteExA
  g_family = 4;
  OpenPendingLink("http://x/\" -nohome \"--gtest_filter=none");
  SetEnvironmentVariableA("SS_LINK_RECORD", nullptr);
  // OpenPendingLink has waited for the browser, so its record is complete.
  EXPECT_EQ(ReadText(out), "1|http://x/%22%20-nohome%20%22--gtest_filter=none");
}

// A www. link names a web address even when a file of that name is in the current folder: the
// shell gets an http:// link, which reaches the registered browser, and the file is not run.
TEST_F(LinkTest, AWwwLinkNamedLikeAFileHereOpensAsAWebAddress) {
  const std::string out = folder + "\\args.txt";
  files.push_back(out);
  char self[MAX_PATH], here[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  files.push_back(folder + "\\www.setup.exe");
  ASSERT_TRUE(CopyFileA(self, files.back().c_str(), FALSE));
  SetDefault("http\\shell\\open\\command", (std::string("\"") + self + "\" \"%1\"").c_str());
  GetCurrentDirectoryA(MAX_PATH, here);
  SetCurrentDirectoryA(folder.c_str());
  SetEnvironmentVariableA("SS_LINK_RECORD", out.c_str());
  SetLinkShell(LinkShell{Family, nullptr, nullptr});  // the system's ShellExecuteA
  g_family = 2;
  OpenPendingLink("www.setup.exe");
  std::string record;
  for (int i = 0; i < 150 && (record = ReadText(out)).empty(); ++i) Sleep(100);  // started, not waited for
  SetEnvironmentVariableA("SS_LINK_RECORD", nullptr);
  SetCurrentDirectoryA(here);
  EXPECT_EQ(record, "1|http://www.setup.exe");
}

}  // namespace
