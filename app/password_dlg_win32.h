// PasswordDlg checks a typed password against the stored one (template 103); NewPasswordDlg sets a
// new one, typed twice (template 102). Both limit their boxes to kPasswordMaxChars characters.
#pragma once
#include <windows.h>

#include "framework/cstring.h"
#include "framework/dialog_win32.h"

const int kPasswordMaxChars = 51;

class PasswordDlg : public CDialog {
 public:
  PasswordDlg(const CString& storedText, HWND owner);

  CString enteredText;
  const CString& storedText;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;  // IDOK only for the right password
};

class NewPasswordDlg : public CDialog {
 public:
  explicit NewPasswordDlg(HWND owner);

  CString newText;
  CString confirmText;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;  // stores the hash of newText; an empty one removes the password
};

// The stored password: profile "Password"/"Encrypt", empty when none.
CString ReadStoredPassword();
// The password mode: check the stored password first, if any, then ask for a new one. FALSE.
BOOL RunPasswordMode(HWND owner);
