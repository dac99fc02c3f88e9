// The Windows side of the framework under Wine: the profile in the real registry, the file over a
// handle, the file read at offsets by many threads, the message-box hook and the window dispatch.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <vector>

#include "framework/app_win32.h"
#include "framework/archive.h"
#include "framework/exceptions.h"
#include "framework/file_win32.h"
#include "framework/msgbox.h"
#include "framework/wnd_win32.h"
#include "resources/resource_ids.h"

namespace {

// A CWinApp with its own profile name, removed from the registry afterwards.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[64];
    // The process id keeps test processes that run at the same time out of each other's keys.
    wsprintfA(name, "win_tests profile %lu", GetCurrentProcessId());
    // Set before SetRegistryKey, because the first test expects profileName to equal appName
    // afterwards.
    app.appName = name;
    app.SetRegistryKey(IDS_REGISTRY_KEY);
  }
  void TearDown() override {
    CString key = CString("Software\\") + app.registryKey + "\\" + app.profileName;
    // Takes the section subkeys along, which RegDeleteKey would refuse to do.
    SHDeleteKeyA(HKEY_CURRENT_USER, key);
  }
  CWinApp app;
};

TEST_F(ProfileTest, TheKeyComesFromString33004AndTheApplicationName) {
  EXPECT_STREQ(app.registryKey.c_str(), "Corvantis\\Screen Saver");
  EXPECT_STREQ(app.profileName.c_str(), app.appName.c_str());
  EXPECT_EQ(AfxGetApp(), &app);
}

TEST_F(ProfileTest, ValuesRoundTripThroughTheRegistry) {
  EXPECT_EQ(app.GetProfileInt("Settings", "Mouse", 7), 7u);
  EXPECT_STREQ(app.GetProfileString("Password", "Encrypt", "none").c_str(), "none");
  // A negative number has to survive an unsigned store: GetProfileInt returns it unsigned, and the
  // cast to int below brings -2 back.
  ASSERT_TRUE(app.WriteProfileInt("Settings", "Mouse", -2));
  ASSERT_TRUE(app.WriteProfileString("Password", "Encrypt", "secret text"));
  EXPECT_EQ((int)app.GetProfileInt("Settings", "Mouse", 7), -2);
  EXPECT_STREQ(app.GetProfileString("Password", "Encrypt", "").c_str(), "secret text");
  // An empty string counts as a stored value, so the next read gives "" and not its default "x".
  ASSERT_TRUE(app.WriteProfileString("Password", "Encrypt", ""));
  EXPECT_STREQ(app.GetProfileString("Password", "Encrypt", "x").c_str(), "");

  // Where the values live: HKCU\Software\Corvantis\Screen Saver\<name>\<section>, as DWORD and string.
  CString path = CString("Software\\Corvantis\\Screen Saver\\") + app.appName + "\\Settings";
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = sizeof value;
  EXPECT_EQ(RegQueryValueExA(key, "Mouse", nullptr, &type, (BYTE*)&value, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  // -2 as 32 bits is 2^32 - 2, which is 0xFFFFFFFE.
  EXPECT_EQ(value, 0xFFFFFFFEu);
  RegCloseKey(key);
}

TEST_F(ProfileTest, AValueOfTheWrongTypeReadsAsTheDefault) {
  // The text "12" is not converted to a number: the read gives the default 3, not 12.
  ASSERT_TRUE(app.WriteProfileString("Settings", "Mouse", "12"));
  EXPECT_EQ(app.GetProfileInt("Settings", "Mouse", 3), 3u);
  ASSERT_TRUE(app.WriteProfileInt("Settings", "Name", 5));
  EXPECT_STREQ(app.GetProfileString("Settings", "Name", "d").c_str(), "d");
}

TEST(CHandleFile, FeedsAnArchiveAndKnowsWhatIsLeft) {
  char path[MAX_PATH], folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  // With 0 as its number this call also creates the file, so CREATE_ALWAYS below empties an
  // existing one.
  GetTempFileNameA(folder, "sst", 0, path);
  {
    CHandleFile out(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    CArchive ar(&out, CArchive::store);
    ar.WriteDword(0x11223344);
    ar.WriteDword(0x55667788);
    // Close comes while out still exists. The write handle must be gone before the next open,
    // which shares reading only and would fail beside a writer.
    ar.Close();
  }
  CHandleFile in(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_NE(in.GetHandle(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(in.Remaining(), 8u);
  {
    CArchive ar(&in, CArchive::load, 4096);
    EXPECT_EQ(ar.ReadDword(), 0x11223344u);
    EXPECT_EQ(ar.ReadDword(), 0x55667788u);
    EXPECT_THROW(ar.ReadDword(), CArchiveException);
  }
  // The handle does not share deletion, so DeleteFileA would fail while it is open.
  in.Close();
  DeleteFileA(path);
}

// Many threads read one file at once, each at its own offsets: more threads than keep handles of
// their own, so that some read through the shared one with the offset named.
struct ReadAtJob {
  CReadAtFile* file;
  // Selects both the buffer row and the random sequence; jobs running together need seeds that
  // differ modulo 40.
  DWORD seed;
  // Failed reads plus mismatched bytes. Only the job's own thread writes it and the test reads it
  // after the wait, so it needs no lock.
  int wrong;
};

// 7 * at alone repeats every 256 bytes; the shifted term changes every 512, so ByteAt(0) is 0 but
// ByteAt(512) is 1, and data from a wrong block shows.
BYTE ByteAt(uint64_t at) { return BYTE(at * 7 + (at >> 9)); }

DWORD WINAPI ReadAtRandom(void* argument) {
  ReadAtJob& job = *static_cast<ReadAtJob*>(argument);
  static BYTE buffer[40][70000];
  BYTE* into = buffer[job.seed % 40];
  DWORD x = job.seed * 2654435761u + 1;
  for (int i = 0; i < 150; ++i) {
    x = x * 1103515245u + 12345u;
    const uint64_t at = (x >> 8) % job.file->Size();
    // Gives 1 to 70000 bytes, never past the buffer or the end of the file. At the last byte
    // Size() - at is 1, so the remainder is 0 and count is 1.
    const DWORD count = DWORD(((x >> 3) % 70000) % (job.file->Size() - at) + 1);
    if (!job.file->ReadAt(at, into, count)) ++job.wrong;
    for (DWORD k = 0; k < count; k += 97) job.wrong += into[k] != ByteAt(at + k);
    // The steps of 97 can miss the last byte: with count 100 they test 0 and 97, and this tests
    // 99.
    job.wrong += into[count - 1] != ByteAt(at + count - 1);
  }
  return 0;
}

TEST(CReadAtFile, ThreadsReadAtOnceEachWhatLiesAtItsOffsets) {
  WCHAR folder[MAX_PATH], path[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"ssr", 0, path);
  const DWORD size = 3 << 20;
  {
    std::vector<BYTE> bytes(size);
    for (DWORD i = 0; i < size; ++i) bytes[i] = ByteAt(i);
    CHandleFile out(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    out.Write(bytes.data(), size);
  }
  {
    CReadAtFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Size(), size);
    BYTE end[2];
    // Only one byte is left there, and the whole request is refused rather than cut short.
    EXPECT_FALSE(file.ReadAt(size - 1, end, 2)) << "not beyond the end";
    EXPECT_TRUE(file.ReadAt(size - 1, end, 1));
    EXPECT_EQ(end[0], ByteAt(size - 1));
    // Must not exceed the 40 buffer rows in ReadAtRandom, nor the 64 handles
    // WaitForMultipleObjects accepts.
    const int threads = 40;
    ReadAtJob jobs[threads];
    HANDLE handles[threads];
    for (int t = 0; t < threads; ++t) {
      jobs[t] = ReadAtJob{&file, DWORD(t), 0};
      handles[t] = CreateThread(nullptr, 0, ReadAtRandom, &jobs[t], 0, nullptr);
      ASSERT_NE(handles[t], nullptr);
    }
    // Waits for all of the threads, since they use file and jobs, which live on this stack.
    WaitForMultipleObjects(threads, handles, TRUE, INFINITE);
    for (int t = 0; t < threads; ++t) {
      CloseHandle(handles[t]);
      EXPECT_EQ(jobs[t].wrong, 0) << "thread " << t;
    }
  }
  DeleteFileW(path);
}

CString g_lastText;
UINT g_lastType = 0;
int RecordingHook(const char* text, UINT type) {
  g_lastText = text;
  g_lastType = type;
  // A box with only an OK button returns IDOK, so IDCANCEL shows that the answer came from the
  // hook.
  return IDCANCEL;
}

TEST(AfxMessageBox, AHookReceivesTextAndTypeInsteadOfABox) {
  MessageBoxHook before = SetMessageBoxHook(RecordingHook);
  EXPECT_EQ(AfxMessageBox("You have to choose the image.", MB_ICONEXCLAMATION), IDCANCEL);
  EXPECT_STREQ(g_lastText.c_str(), "You have to choose the image.");
  EXPECT_EQ(g_lastType, (UINT)MB_ICONEXCLAMATION);
  // Puts the earlier hook back for later tests; the call returns the one it replaces.
  EXPECT_EQ(SetMessageBoxHook(before), RecordingHook);
}

// A window that records what reached its object.
class RecordingWnd : public CWnd {
 public:
  int creates = 0, destroys = 0, postNcDestroys = 0;
  HWND hwndInCreate = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CREATE) {
      ++creates;
      // Recorded while CreateEx is still running, to show that the object knows its handle by
      // WM_CREATE.
      hwndInCreate = m_hWnd;
    }
    if (message == WM_DESTROY) ++destroys;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Counts without deleting, as the object is a local variable of the test.
  void PostNcDestroy() override { ++postNcDestroys; }
};

TEST(CWnd, MessagesFromCreationToNcDestroyReachTheObject) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = AfxWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "SS4.3 test";
  RegisterClassA(&wc);
  RecordingWnd wnd;
  if (!wnd.CreateEx(0, "SS4.3 test", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr))
    GTEST_SKIP() << "no display for windows here";
  EXPECT_EQ(wnd.creates, 1);
  EXPECT_EQ(wnd.hwndInCreate, wnd.m_hWnd);
  EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
  // Windows sends the destroy messages before this call returns, so the counts can be checked
  // without a message loop.
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.destroys, 1);
  EXPECT_EQ(wnd.postNcDestroys, 1);
  EXPECT_EQ(wnd.m_hWnd, nullptr);
}

}  // namespace
