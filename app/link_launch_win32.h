// Opening the link that the user picked during the show, once the saver has closed: on Windows 2000
// and XP the browser named by the HTTP protocol's registered command is started with the link and
// waited for; elsewhere the shell's "open" verb gets the link.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include "framework/cstring.h"

// The whole operation; the text comes from the show, so only web and mail addresses are opened.
void OpenPendingLink(const char* link);

// Browser executable from the default verb, or from the "open" verb, of HKEY_CLASSES_ROOT\HTTP;
// empty when not registered.
CString FindProtocolBrowser();
CString FindOpenBrowser();
// The executable's path, in lower case, from a registered command line.
CString ExtractProgramPath(const char* command);

// The link as it may be handed on, or empty when it is refused: it must start with http://,
// https://, ftp://, mailto: or www. (any case; "www." gets "http://" in front), and spaces, control characters, double quotes and
// backslashes are percent-encoded, so it stays one argument and cannot end a quoted one.
CString SafeLinkText(const char* link);

// The shell calls behind OpenPendingLink; tests replace them so that no browser is started.
struct LinkShell {
  int (*osFamily)();
  BOOL(WINAPI* executeEx)(SHELLEXECUTEINFOA* info);
  HINSTANCE(WINAPI* execute)(HWND owner, const char* verb, const char* file, const char* parameters,
                             const char* directory, INT show);
};
// Installs the calls (a null member keeps the system's) and returns the previous ones.
LinkShell SetLinkShell(const LinkShell& shell);
