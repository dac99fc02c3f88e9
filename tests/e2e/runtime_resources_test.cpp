// What Explorer reads from the built runtime: the application icon in several sizes, the version
// resource, and string 1, the name the screen-saver list shows for a file with a short name.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/scr_runner_win32.h"

namespace {

#pragma pack(push, 2)
// The packing makes an entry 14 bytes, as it is stored in the resource. With default alignment it
// would be padded to 16, and every entry after the first would be read from the wrong place.
struct IconGroupEntry {  // one image of an RT_GROUP_ICON resource
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// Stores the first name it is given and returns FALSE to end the enumeration. The name may be an
// integer ID in pointer form, so it is passed on as it is and not read as text.
BOOL CALLBACK FirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
  *(LPSTR*)found = name;
  return FALSE;
}

// Looks only in the 040904b0 string block; a text stored under another language or code page comes
// back as <missing>.
std::string VersionText(const std::vector<BYTE>& info, const char* name) {
  char* value = nullptr;
  UINT size = 0;
  std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
  if (!VerQueryValueA(info.data(), path.c_str(), (void**)&value, &size) || !value) return "<missing>";
  return value;
}

}  // namespace

TEST(RuntimeResources, TheIconGroupHoldsThreeSizes) {
  HMODULE scr = LoadLibraryExA(RuntimePath(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(scr, nullptr) << RuntimePath();
  LPSTR first = nullptr;
  // The return value is of no use here, since a callback that stops early makes the call report
  // FALSE. Whether a group was found shows in first.
  EnumResourceNamesA(scr, RT_GROUP_ICON, FirstName, (LONG_PTR)&first);
  ASSERT_NE(first, nullptr) << "no icon group: Explorer shows a generic icon";
  HRSRC group = FindResourceA(scr, first, RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  const BYTE* data = (const BYTE*)LockResource(LoadResource(scr, group));
  ASSERT_NE(data, nullptr);
  // The group starts with three WORDs, the third being the image count at byte 4; the entries
  // follow at byte 6.
  WORD count = *(const WORD*)(data + 4);
  const IconGroupEntry* entries = (const IconGroupEntry*)(data + 6);
  std::set<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    sizes.insert(entries[i].width);
    EXPECT_EQ(entries[i].bitCount, 32);
    HRSRC image = FindResourceA(scr, MAKEINTRESOURCEA(entries[i].id), RT_ICON);
    ASSERT_NE(image, nullptr) << "image " << entries[i].id;
    EXPECT_EQ(SizeofResource(scr, image), entries[i].bytes);
  }
  // A set drops repeated widths, so this checks which sizes exist and not how many images there
  // are.
  EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
  HICON icon = (HICON)LoadImageA(scr, first, IMAGE_ICON, 32, 32, 0);
  EXPECT_NE(icon, nullptr) << "the system cannot make an icon of it";
  if (icon) DestroyIcon(icon);
  FreeLibrary(scr);
}

TEST(RuntimeResources, VersionAndDescriptionAsExplorerShowsThem) {
  DWORD ignored = 0, size = GetFileVersionInfoSizeA(RuntimePath(), &ignored);
  ASSERT_GT(size, 0u) << "no version resource";
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(RuntimePath(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", (void**)&fixed, &fixedSize));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // The high word is the major version and the low word the minor one, so this is 1.0.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(VersionText(info, "FileDescription"), "Slide Show Screen Saver");
  EXPECT_EQ(VersionText(info, "ProductName"), "showsaver");
  EXPECT_EQ(VersionText(info, "FileVersion"), "1.0.0.0");

  // Loaded as a data file, the module's resources can be read without running its code.
  HMODULE scr = LoadLibraryExA(RuntimePath(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(scr, nullptr);
  char text[128] = "";
  EXPECT_GT(LoadStringA(scr, 1, text, sizeof text), 0) << "string 1 is missing";
  EXPECT_STREQ(text, "Slide Show");
  FreeLibrary(scr);
}
