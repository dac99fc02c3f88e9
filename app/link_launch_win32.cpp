/*
 * Checks and encodes the text of a link, then opens it through a replaceable table of system
 * calls. OpenPendingLink passes the text through SafeLinkText and stops if nothing comes back; the
 * system family then decides between the shell's "open" verb and starting the registered browser
 * directly. For the direct start, the browser's command line is read from HKEY_CLASSES_ROOT and
 * reduced to the program's path, and the call blocks until the started process ends.
 */
#include "app/link_launch_win32.h"

#include "app/startup_helpers_win32.h"

namespace {

const DWORD kValueBytes = 260;

// The calls in force. SetLinkShell replaces null members with these same functions, so each
// pointer can be called without a test.
LinkShell g_shell = {GetOsFamily, ShellExecuteExA, ShellExecuteA};

// The default value of HKEY_CLASSES_ROOT\<path>, or empty.
CString ReadClassDefault(const char* path) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return CString();
  char value[kValueBytes + 1];  // one zero always stays behind the value
  ZeroMemory(value, sizeof value);
  DWORD size = kValueBytes;
  // A value longer than 260 bytes makes the query fail, so it reads as empty and is not cut short.
  LONG rc = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? CString(value) : CString();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only text is lowered, so prefix must be given in lower case. A text shorter than the prefix
// fails at its own zero and is not read further.
bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    char a = *text, b = *prefix;
    if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

LinkShell SetLinkShell(const LinkShell& shell) {
  LinkShell previous = g_shell;
  g_shell.osFamily = shell.osFamily ? shell.osFamily : GetOsFamily;
  g_shell.executeEx = shell.executeEx ? shell.executeEx : ShellExecuteExA;
  g_shell.execute = shell.execute ? shell.execute : ShellExecuteA;
  return previous;
}

// Skips leading spaces and quotes, takes the text up to the next quote, lowers it and cuts it
// after the first ".exe". Thus "C:\Apps\Web.EXE" -url %1 ends at its closing quote, while the
// unquoted C:\Apps\Web.EXE %1 is taken whole and loses its argument at the cut; both give
// c:\apps\web.exe. Without ".exe" the whole piece is returned.
CString ExtractProgramPath(const char* command) {
  const char* p = command;
  while (IsSpace(*p)) ++p;
  while (*p == '"') ++p;
  const char* end = p;
  while (*end && *end != '"') ++end;
  while (p < end && IsSpace(*p)) ++p;
  CString path(p, (size_t)(end - p));
  if (path.GetLength()) CharLowerBuffA(path.GetBuffer(), (DWORD)path.GetLength());
  for (const char* s = path.c_str(); *s; ++s)
    if (StartsWithNoCase(s, ".exe")) return path.Left((size_t)(s - path.c_str()) + 4);
  return path;
}

// The default value of HTTP\shell names a verb, and that verb's command key holds the command
// line. If either is empty, so is the result, and OpenPendingLink turns to the "open" verb.
CString FindProtocolBrowser() {
  CString verb = ReadClassDefault("HTTP\\shell");
  if (verb.IsEmpty()) return CString();
  CString command = ReadClassDefault(CString("HTTP\\shell\\") + verb + "\\command");
  return command.IsEmpty() ? CString() : ExtractProgramPath(command);
}

CString FindOpenBrowser() {
  CString command = ReadClassDefault("HTTP\\shell\\open\\command");
  return command.IsEmpty() ? CString() : ExtractProgramPath(command);
}

CString SafeLinkText(const char* link) {
  static const char* const kAllowed[] = {"http://", "https://", "ftp://", "mailto:", "www."};
  bool allowed = false;
  for (const char* prefix : kAllowed) allowed = allowed || StartsWithNoCase(link, prefix);
  if (!allowed) return CString();
  static const char kHex[] = "0123456789ABCDEF";
  // "www." is a web address without its scheme; handed on as it is, the shell would take it for a
  // file name and could run a program of that name.
  static const char kWebScheme[] = "http://";
  const size_t scheme = StartsWithNoCase(link, "www.") ? sizeof kWebScheme - 1 : 0;
  CString safe;
  char* out = safe.Allocate(scheme + lstrlenA(link) * 3);
  memcpy(out, kWebScheme, scheme);
  size_t n = scheme;
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(link); *s; ++s) {
    // The bytes are read as unsigned because a signed char above 0x7F would be negative and count
    // as a control character. '%' passes unchanged, so a link that is already encoded is not
    // encoded twice.
    if (*s <= ' ' || *s == 0x7F || *s == '"' || *s == '\\') {
      out[n++] = '%';
      out[n++] = kHex[*s >> 4];
      out[n++] = kHex[*s & 15];
    } else {
      out[n++] = (char)*s;
    }
  }
  safe.CutAtZero();
  return safe;
}

void OpenPendingLink(const char* link) {
  CString safe = SafeLinkText(link);
  if (safe.IsEmpty()) return;  // not a web or mail address: never handed to the shell
  if (g_shell.osFamily() != 4) {
    g_shell.execute(nullptr, "open", safe, "", "", SW_SHOWNOACTIVATE);
    return;
  }
  CString path = FindProtocolBrowser();
  if (path.IsEmpty() || !FileExists(path)) path = FindOpenBrowser();
  if (path.IsEmpty() || !FileExists(path)) return;
  CString parameters = CString("\"") + safe + "\"";  // one argument, whatever the browser's parser
  CString directory = DirectoryOf(path);
  SHELLEXECUTEINFOA info;
  static_assert(sizeof info == 60, "the 32-bit layout");
  ZeroMemory(&info, sizeof info);
  info.cbSize = sizeof info;
  // SEE_MASK_NOCLOSEPROCESS makes the call hand back the process handle, which is waited on and
  // must then be closed here.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT;
  info.lpVerb = "open";
  info.lpFile = path;
  info.lpParameters = parameters;
  info.lpDirectory = directory;
  info.nShow = SW_SHOWNORMAL;
  // The call can succeed without a process handle, for instance when a running program took the
  // request; then there is nothing to wait for.
  if (g_shell.executeEx(&info) && info.hProcess) {
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
  }
}
