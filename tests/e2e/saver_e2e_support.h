// What the saver, settings and password tests share: the show's profile in the registry, input
// sequences with modifiers and typing, dialog lookup and screenshots.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "show/item.h"

namespace saver_e2e {

// The profile of one .scr: HKCU\Software\Corvantis\Screen Saver\<display name of the file>.
struct ShowProfile {
  // Only works out the key's path; the registry is not written until SetInt is called.
  explicit ShowProfile(const std::string& scrPath);
  ~ShowProfile();  // removes the profile key
  // Creates the section's subkey when it is missing; if that fails, nothing is stored and nothing
  // is reported.
  void SetInt(const char* section, const char* entry, DWORD value);
  // The stored number, or -1 when the value is missing.
  long GetInt(const char* section, const char* entry) const;
  std::string GetText(const char* section, const char* entry) const;
  std::string key;
};

// A value under HKCU (REG_SZ or REG_DWORD); restores what was there before on destruction.
struct ScopedUserValue {
  // Notes the value's present type and bytes without changing them. The setters below may then be
  // called any number of times, as the destructor goes back to this first state.
  ScopedUserValue(const char* keyPath, const char* name);
  ~ScopedUserValue();
  void SetText(const char* text);
  void SetDword(DWORD value);
  void Remove();
  std::string keyPath, name;
  // False when the key or the value was missing at construction; the destructor then deletes the
  // value instead of writing it back.
  bool existed = false;
  DWORD type = 0;
  std::vector<BYTE> old;
};
// A missing key gives "<no key>" and a missing value "<no value>", so a failed comparison shows
// which of the two was absent.
std::string ReadUserText(const char* keyPath, const char* name);
long ReadUserDword(const char* keyPath, const char* name);  // -1 when missing

// Input through SendInput.
void Keys(std::initializer_list<WORD> held, WORD key);  // e.g. Keys({VK_MENU}, VK_F4)
void Key(WORD key);
void Type(const char* text);  // letters, digits and the printable ASCII of a US layout
void MoveTo(int x, int y);
void Click();
void DoubleClick();

// The dialog with this caption belonging to another process, waiting up to timeoutMs.
HWND WaitForDialog(const char* caption, DWORD timeoutMs);
// True as soon as the handle no longer names a window; a window that is merely hidden still counts
// as present.
bool WaitGone(HWND window, DWORD timeoutMs);
// Waits until the window is visible and the screen has settled.
bool WaitVisible(HWND window, DWORD timeoutMs);
// Saves the screen (or the window's rectangle) as a BMP in SHOWSAVER_SHOT_DIR when it is set.
void Screenshot(const char* name, HWND window = nullptr);

// A payload of the items, at version 4.5; the list owns and deletes them.
std::vector<BYTE> Payload(std::initializer_list<ShowItem*> items);
ShowItem* Fill(COLORREF colour, bool disabled = false);
ShowItem* LoopStart();
ShowItem* LoopEndForever();

}  // namespace saver_e2e

// ---- implementation ----------------------------------------------------------------------------
#include <shellapi.h>

#include "show/control_items.h"
#include "show/writer.h"
#include "tests/e2e/probe_win32.h"

namespace saver_e2e {

// RegDeleteKeyA refuses a key that still has subkeys, so the children are deleted first, depth
// first. A path that cannot be opened is left alone, which makes a profile that was never written
// harmless to remove.
inline void DeleteKeyTree(HKEY root, const char* path) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  char name[256];
  for (;;) {
    DWORD size = sizeof name;
    // The index stays 0 because each deletion moves the next subkey into first place; counting up
    // would skip every second one.
    if (RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    DeleteKeyTree(key, name);
  }
  RegCloseKey(key);
  RegDeleteKeyA(root, path);
}

inline ShowProfile::ShowProfile(const std::string& scrPath) {
  SHFILEINFOA info = {};
  // The shell decides the display name, so whether it ends in .scr follows the user's Explorer
  // setting for known extensions.
  SHGetFileInfoA(scrPath.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME);
  key = std::string("Software\\Corvantis\\Screen Saver\\") + info.szDisplayName;
}
inline ShowProfile::~ShowProfile() { DeleteKeyTree(HKEY_CURRENT_USER, key.c_str()); }

inline void ShowProfile::SetInt(const char* section, const char* entry, DWORD value) {
  HKEY k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, (key + "\\" + section).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(k, entry, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
  RegCloseKey(k);
}
inline long ShowProfile::GetInt(const char* section, const char* entry) const {
  return ReadUserDword((key + "\\" + section).c_str(), entry);
}
inline std::string ShowProfile::GetText(const char* section, const char* entry) const {
  return ReadUserText((key + "\\" + section).c_str(), entry);
}

inline std::string ReadUserText(const char* keyPath, const char* name) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
  char text[1024] = "";
  // One byte is held back for the terminator, since registry text need not be stored with one. At
  // most 1023 bytes are read, so text[size] stays inside the buffer; a longer value makes the
  // query fail and gives "<no value>".
  DWORD size = sizeof text - 1, type = 0;
  LONG rc = RegQueryValueExA(k, name, nullptr, &type, (BYTE*)text, &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS) return "<no value>";
  text[size] = 0;
  return text;
}
inline long ReadUserDword(const char* keyPath, const char* name) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &k) != ERROR_SUCCESS) return -1;
  DWORD value = 0, size = sizeof value, type = 0;
  LONG rc = RegQueryValueExA(k, name, nullptr, &type, (BYTE*)&value, &size);
  RegCloseKey(k);
  // A value of another type counts as missing. A stored 0xFFFFFFFF also reads as -1, because long
  // has 32 bits on Windows.
  return rc == ERROR_SUCCESS && type == REG_DWORD ? (long)value : -1;
}

inline ScopedUserValue::ScopedUserValue(const char* keyPath, const char* name) : keyPath(keyPath), name(name) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &k) != ERROR_SUCCESS) return;
  DWORD size = 0;
  // The first query fetches only the type and size, the second the bytes. Both must succeed for
  // the value to count as existing.
  if (RegQueryValueExA(k, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    old.resize(size);
    existed = RegQueryValueExA(k, name, nullptr, &type, old.data(), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(k);
}
inline ScopedUserValue::~ScopedUserValue() {
  HKEY k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return;
  // The original type is written back with the bytes, so a REG_SZ that a test replaced with a
  // REG_DWORD becomes a REG_SZ again.
  if (existed)
    RegSetValueExA(k, name.c_str(), 0, type, old.data(), (DWORD)old.size());
  else
    RegDeleteValueA(k, name.c_str());
  RegCloseKey(k);
}
inline void ScopedUserValue::SetText(const char* text) {
  HKEY k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return;
  // The size of a REG_SZ includes its terminating zero, hence the + 1.
  RegSetValueExA(k, name.c_str(), 0, REG_SZ, (const BYTE*)text, (DWORD)lstrlenA(text) + 1);
  RegCloseKey(k);
}
inline void ScopedUserValue::SetDword(DWORD value) {
  HKEY k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(k, name.c_str(), 0, REG_DWORD, (const BYTE*)&value, sizeof value);
  RegCloseKey(k);
}
// Opens the key rather than creating it: with no key there is no value to remove.
inline void ScopedUserValue::Remove() {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
  RegDeleteValueA(k, name.c_str());
  RegCloseKey(k);
}

inline INPUT KeyInput(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  // Fills in the scan code that a real key press would carry beside the virtual key.
  in.ki.wScan = (WORD)MapVirtualKeyA(vk, 0);
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}
// Presses the held keys in order, taps the key, then releases the held ones in reverse.
// Keys({VK_CONTROL, VK_SHIFT}, k) sends six events and lets go of Shift before Control. One
// SendInput call keeps other input from getting in between.
inline void Keys(std::initializer_list<WORD> held, WORD key) {
  std::vector<INPUT> in;
  for (WORD h : held) in.push_back(KeyInput(h, false));
  in.push_back(KeyInput(key, false));
  in.push_back(KeyInput(key, true));
  for (auto it = held.end(); it != held.begin();) in.push_back(KeyInput(*--it, true));
  SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
  // Gives the receiving program time to handle the input before the test goes on.
  Sleep(60);
}
inline void Key(WORD key) { Keys({}, key); }
inline void Type(const char* text) {
  for (const char* p = text; *p; ++p) {
    SHORT vk = VkKeyScanA(*p);
    // No key of the current layout types this character, so it is skipped.
    if (vk == -1) continue;
    // The low byte is the virtual key and bit 0x100 means Shift: on a US layout 'A' gives 0x141,
    // which is Shift with key 0x41, while 'a' gives 0x41 alone.
    if (vk & 0x100)
      Keys({VK_SHIFT}, (WORD)(vk & 0xFF));
    else
      Key((WORD)(vk & 0xFF));
  }
}
inline void MoveTo(int x, int y) {
  SendMouseMove(x, y);
  Sleep(60);
}
// Clicks wherever the pointer is now, so MoveTo has to come first.
inline void Click() {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
  Sleep(60);
}
// Down, up, down, up go out in one call, so both clicks fall on the same spot and well within the
// double-click time.
inline void DoubleClick() {
  INPUT in[4] = {};
  for (int i = 0; i < 4; ++i) {
    in[i].type = INPUT_MOUSE;
    in[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
  }
  SendInput(4, in, sizeof(INPUT));
  Sleep(60);
}

inline HWND WaitForDialog(const char* caption, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  do {
    // #32770 is the window class of standard Windows dialogs. The caption must match as a whole,
    // and a dialog that exists but is still hidden is polled again.
    HWND w = FindWindowA("#32770", caption);
    if (w && IsWindowVisible(w)) {
      Sleep(300);  // let it paint
      return w;
    }
    Sleep(30);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}
inline bool WaitGone(HWND window, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (IsWindow(window)) {
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(30);
  }
  return true;
}
inline bool WaitVisible(HWND window, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (!IsWindowVisible(window)) {
    // A window destroyed while waiting can never become visible, so the wait ends early.
    if (!IsWindow(window) || GetTickCount() - start >= timeoutMs) return false;
    Sleep(30);
  }
  // The pause for the screen to settle is taken even when the window was visible from the start.
  Sleep(500);
  return true;
}

inline void Screenshot(const char* name, HWND window) {
  char dir[MAX_PATH];
  // With the variable unset the function does nothing, so tests can call it freely. A failed
  // capture is passed over silently too.
  if (!GetEnvironmentVariableA("SHOWSAVER_SHOT_DIR", dir, MAX_PATH)) return;
  Capture c;
  bool ok;
  if (window) {
    RECT r;
    GetWindowRect(window, &r);
    ok = CaptureRect(r, c);
  } else {
    ok = CaptureScreen(c);
  }
  if (ok) SaveBmp(c, (std::string(dir) + "\\" + name + ".bmp").c_str());
}

// The items must come from new and must not be used after this call, because the list goes away
// when it returns; only the built bytes remain. Their order here is their order in the show.
inline std::vector<BYTE> Payload(std::initializer_list<ShowItem*> items) {
  ItemList list;
  for (ShowItem* item : items) list.Add(item);
  return BuildPayload(list, 4.5f);
}
inline ShowItem* Fill(COLORREF colour, bool disabled) {
  FillScreenItem* item = new FillScreenItem;
  item->colour.colour = colour;
  item->disabled = disabled;
  return item;
}
inline ShowItem* LoopStart() { return new LoopStartItem; }
inline ShowItem* LoopEndForever() {
  LoopEndItem* item = new LoopEndItem;
  // Set so that the loop has no last pass; a show ending in this item runs until something stops
  // it.
  item->loop.forever = 1;
  return item;
}

}  // namespace saver_e2e
