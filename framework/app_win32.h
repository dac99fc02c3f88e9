// CWinApp: the framework part of the one application object — its names, registry key and profile,
// main window and message loop — and the entry point that drives it. The derived object is a static
// object: constructed before WinMain, destroyed at process end.
#pragma once
#include <windows.h>

#include "framework/cstring.h"

class CWnd;

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // TRUE when a main window was created and the message loop should run.
  virtual BOOL InitInstance() { return FALSE; }
  // The message loop, until WM_QUIT; returns ExitInstance's result.
  virtual int Run();
  virtual int ExitInstance() { return exitCode; }

  // The profile becomes HKEY_CURRENT_USER\Software\<key>\<application name>.
  void SetRegistryKey(const char* key);
  void SetRegistryKey(UINT stringId);  // the key text from the string table
  static void Enable3dControlsStatic() {}  // the system draws dialog controls in 3-D already

  // Values of the profile: entry under section; REG_DWORD for numbers, REG_SZ for texts.
  UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
  CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
  BOOL WriteProfileInt(const char* section, const char* entry, int value);
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);

  CString appName;      // default: the program file's name without extension
  CString registryKey;  // empty until SetRegistryKey
  CString profileName;  // the application name at the time of SetRegistryKey
  HINSTANCE m_hInstance = nullptr;
  CWnd* m_pMainWnd = nullptr;
  int exitCode = 0;  // the WM_QUIT code once the loop has ended

 private:
  HKEY OpenSectionKey(const char* section, bool create) const;
};

// The one application object (nullptr before it is constructed or after it is destroyed).
CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
// InitInstance, then the loop when it succeeded; the process's exit code.
int AfxWinMain(HINSTANCE instance);
