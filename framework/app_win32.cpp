/*
 * Runs the application's life cycle and stores its settings in the registry. The constructor
 * registers the object in g_app, through which AfxWinMain finds it, sets the instance, calls
 * InitInstance and then either enters the message loop or shuts down at once; both ways end in
 * ExitInstance. The profile functions each open the section's key, do one operation and close it
 * again, so SetRegistryKey has to come before them.
 */
#include "framework/app_win32.h"

#include "framework/wnd_win32.h"

static CWinApp* g_app = nullptr;

CWinApp* AfxGetApp() { return g_app; }
HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : GetModuleHandleA(nullptr); }

CWinApp::CWinApp() {
  g_app = this;
  m_hInstance = GetModuleHandleA(nullptr);
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was truncated, so appName is left empty rather than set
  // from a cut name.
  if (n > 0 && n < MAX_PATH) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
      if (*p == '\\' || *p == '/') name = p + 1;
    CString base(name);
    int dot = base.ReverseFind('.');
    // "Show.scr" gives "Show"; a name whose only dot comes first is kept whole.
    appName = dot > 0 ? base.Left((size_t)dot) : base;
  }
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

int CWinApp::Run() {
  MSG msg;
  // GetMessageA returns 0 for WM_QUIT and -1 for an error, and both end the loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // The main window sees each message first; a true result means it is used up and must not be
    // dispatched.
    if (m_pMainWnd && m_pMainWnd->PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (msg.message == WM_QUIT) exitCode = (int)msg.wParam;
  return ExitInstance();
}

void CWinApp::SetRegistryKey(const char* key) {
  registryKey = key;
  // Copied so that a later change of appName does not move the settings to another key.
  profileName = appName;
}

void CWinApp::SetRegistryKey(UINT stringId) {
  char text[256];
  int n = LoadStringA(m_hInstance, stringId, text, sizeof text);
  // A missing string gives an empty key, which OpenSectionKey refuses: reads then return their
  // defaults and writes return FALSE.
  SetRegistryKey(n > 0 ? text : "");
}

HKEY CWinApp::OpenSectionKey(const char* section, bool create) const {
  if (registryKey.IsEmpty() || !section) return nullptr;
  CString path = CString("Software\\") + registryKey + "\\" + profileName + "\\" + section;
  HKEY key = nullptr;
  LONG rc = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE | KEY_READ,
                                     nullptr, &key, nullptr)
                   : RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
  return rc == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) {
  HKEY key = OpenSectionKey(section, false);
  if (!key) return (UINT)defaultValue;
  DWORD value = 0, type = 0, size = sizeof value;
  LONG rc = RegQueryValueExA(key, entry, nullptr, &type, (BYTE*)&value, &size);
  RegCloseKey(key);
  // A value of another type or size counts as absent, so the default is returned.
  return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : (UINT)defaultValue;
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) {
  HKEY key = OpenSectionKey(section, false);
  if (!key) return CString(defaultValue);
  CString result(defaultValue);
  DWORD type = 0, size = 0;
  // The first query fetches only type and size, the second the text itself. A missing value or one
  // of another type keeps the default.
  if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    CString text;
    char* buffer = size ? text.Allocate(size) : nullptr;
    if (!buffer) {
      // A stored value of zero bytes is an empty text, not a missing one, so it replaces the
      // default.
      result = CString();
    } else if (RegQueryValueExA(key, entry, nullptr, &type, (BYTE*)buffer, &size) == ERROR_SUCCESS) {
      // The registry's size includes the closing zero: "abc" arrives as 4 bytes and has to be cut
      // to 3.
      text.CutAtZero();
      result = text;
    }
  }
  RegCloseKey(key);
  return result;
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
  HKEY key = OpenSectionKey(section, true);
  if (!key) return FALSE;
  DWORD v = (DWORD)value;
  LONG rc = RegSetValueExA(key, entry, 0, REG_DWORD, (const BYTE*)&v, sizeof v);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  HKEY key = OpenSectionKey(section, true);
  if (!key) return FALSE;
  if (!value) value = "";
  LONG rc = RegSetValueExA(key, entry, 0, REG_SZ, (const BYTE*)value, (DWORD)lstrlenA(value) + 1);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

int AfxWinMain(HINSTANCE instance) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  app->m_hInstance = instance;
  if (!app->InitInstance()) {
    // InitInstance may fail after creating its window. Run is not entered on this path, so the
    // window is destroyed and ExitInstance called here.
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

// The GUI entry point; the static application object already exists here.
extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return AfxWinMain(instance); }
