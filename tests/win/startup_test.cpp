// Start-up helpers under Wine: switch parsing, paths, the OS family table, file existence.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/startup_helpers_win32.h"

// One dash or slash may stand before the letter and nothing may follow it: "//s" fails for its
// second slash, "ss" and "s1" for the extra character, "" and "/" for having no letter.
TEST(MatchSwitch, LetterWithOptionalDashOrSlashIgnoringCase) {
  struct { const char* arg; char letter; bool match; } cases[] = {
      {"s", 's', true},  {"S", 's', true},  {"/s", 's', true}, {"-S", 's', true},
      {"/c", 'c', true}, {"-a", 'a', true}, {"p", 'p', true},  {"ss", 's', false},
      {"s1", 's', false}, {"", 's', false}, {"/", 's', false}, {"//s", 's', false},
      {"-s", 'c', false}, {"x", 's', false}};
  for (const auto& c : cases) EXPECT_EQ(MatchSwitch(c.arg, c.letter), c.match) << c.arg << " " << c.letter;
}

// The cut lets a switch carry more text: "/s:12" and "/S 5" both become "/s". Without a dash or
// slash it leaves two characters of the word itself, so "ss", "s1" and "sa" match no switch and
// give none.
TEST(ChooseMode, TheFirstArgumentCutToTwoCharacters) {
  struct { const char* arg; SaverMode mode; } cases[] = {
      {"/s", SaverMode::saver},       {"-S", SaverMode::saver},    {"s", SaverMode::saver},
      {"/s:12", SaverMode::saver},    {"/S 5", SaverMode::saver},  {"ss", SaverMode::none},
      {"s1", SaverMode::none},        {"", SaverMode::none},       {"/c:1234", SaverMode::settings},
      {"c", SaverMode::settings},     {"/p", SaverMode::preview},  {"-a", SaverMode::password},
      {"/x", SaverMode::none},        {"sa", SaverMode::none}};
  for (const auto& c : cases) {
    // argv holds plain char pointers, so these are writable arrays and not literals; a new case
    // must fit arg with its terminator.
    char prog[] = "saver.scr";
    char arg[32];
    lstrcpyA(arg, c.arg);
    char* argv[] = {prog, arg, nullptr};
    EXPECT_EQ((int)ChooseMode(2, argv), (int)c.mode) << '"' << c.arg << '"';
  }
  // No argument at all means settings, while the empty argument in the table above gives none.
  char prog[] = "saver.scr";
  char* alone[] = {prog, nullptr};
  EXPECT_EQ((int)ChooseMode(1, alone), (int)SaverMode::settings);
}

TEST(TempFilePath, TheTemporaryFolderDirectlyFollowedByTheName) {
  char folder[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
  CString path = TempFilePath("desktop.bmp");
  EXPECT_STREQ(path.c_str(), (CString(folder) + "desktop.bmp").c_str());
  // The plain join above works only because the folder already ends in a backslash.
  EXPECT_EQ(folder[lstrlenA(folder) - 1], '\\');
}

// Only a backslash separates, so a path with forward slashes gives "" like a bare name. The kept
// backslash lets a file name be appended directly.
TEST(DirectoryOf, UpToAndIncludingTheLastBackslash) {
  EXPECT_STREQ(DirectoryOf("C:\\shows\\demo.scr").c_str(), "C:\\shows\\");
  EXPECT_STREQ(DirectoryOf("C:\\a\\b\\").c_str(), "C:\\a\\b\\");
  EXPECT_STREQ(DirectoryOf("\\top").c_str(), "\\");
  EXPECT_STREQ(DirectoryOf("demo.scr").c_str(), "");
  EXPECT_STREQ(DirectoryOf("C:/forward/slashes.scr").c_str(), "");
  EXPECT_STREQ(DirectoryOf("").c_str(), "");
}

TEST(FileExists, TrueForAnExistingFileEvenWhileAnotherHandleHoldsIt) {
  CString path = TempFilePath("ss-fileexists-test.tmp");
  // A file left by an earlier run would break the first expectation.
  DeleteFileA(path);
  EXPECT_FALSE(FileExists(path));
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(FileExists(path));
  // An open for no access is not refused by another handle's sharing mode.
  h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(FileExists(path));
  // The handle shares nothing, so the deletion would fail while it is open.
  CloseHandle(h);
  DeleteFileA(path);
  EXPECT_FALSE(FileExists(path));
}

// NT 5.x gives 4, older NT 3 and newer NT 0; the other Windows line gives 1 up to 4.0 and 2 from
// 4.10 on. A failed query gives 0 even with the numbers 5.1.
TEST(GetOsFamily, TheTable) {
  struct { bool ok; DWORD platform, major, minor; int family; } cases[] = {
      {false, VER_PLATFORM_WIN32_NT, 5, 1, 0},     {true, VER_PLATFORM_WIN32_NT, 5, 0, 4},
      {true, VER_PLATFORM_WIN32_NT, 5, 2, 4},      {true, VER_PLATFORM_WIN32_NT, 6, 1, 0},
      {true, VER_PLATFORM_WIN32_NT, 10, 0, 0},     {true, VER_PLATFORM_WIN32_NT, 4, 0, 3},
      {true, VER_PLATFORM_WIN32_NT, 3, 51, 3},     {true, VER_PLATFORM_WIN32_WINDOWS, 4, 0, 1},
      {true, VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2}, {true, VER_PLATFORM_WIN32_WINDOWS, 4, 90, 2},
      {true, VER_PLATFORM_WIN32_WINDOWS, 5, 0, 2}, {true, VER_PLATFORM_WIN32_WINDOWS, 3, 0, 1},
      {true, VER_PLATFORM_WIN32s, 3, 1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(OsFamilyOf(c.ok, c.platform, c.major, c.minor), c.family)
        << c.ok << " " << c.platform << " " << c.major << "." << c.minor;
}

TEST(GetOsFamily, TheExtendedQueryOfSize156WorksHere) {
  static_assert(sizeof(OSVERSIONINFOEXA) == 156, "the size the query is given");
  OSVERSIONINFOEXA info = {};
  // GetVersionExA tells the plain structure from the extended one by this size, so it must be set
  // before the call.
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)));
  EXPECT_EQ(GetOsFamily(), OsFamilyOf(true, info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion));
  // Wine's default prefix reports a Windows NT above 5.x.
  EXPECT_EQ(info.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT);
}
