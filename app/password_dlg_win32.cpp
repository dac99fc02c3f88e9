/*
 * Asks for the stored password and sets a new one, in two modal dialogs. RunPasswordMode opens the
 * second dialog only after the first has ended with IDOK, or at once when no password is stored.
 * UpdateData moves text between the edit boxes and the members by way of DoDataExchange, so each
 * OnOK calls it before using them.
 */
#include "app/password_dlg_win32.h"

#include "app/password_hash.h"
#include "app/settings_dlg_win32.h"
#include "framework/app_win32.h"
#include "framework/msgbox.h"
#include "resources/dialog_ids.h"

CString ReadStoredPassword() { return AfxGetApp()->GetProfileString("Password", "Encrypt", ""); }

// storedText is a reference, so the caller's string must outlive the dialog, as the local in
// RunPasswordMode does.
PasswordDlg::PasswordDlg(const CString& storedText, HWND owner)
    : CDialog(IDD_PASSWORD, owner), storedText(storedText) {}

void PasswordDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_PASSWORD_EDIT, enteredText);
  DDV_MaxChars(dx, enteredText, kPasswordMaxChars);
}

void PasswordDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (CheckPassword(enteredText, storedText)) {
    EndDialog(IDOK);
    return;
  }
  // The dialog stays open: the box is emptied through the member and gets the focus back for
  // another try.
  enteredText.Empty();
  UpdateData(FALSE);
  AfxMessageBox(LoadResourceString(IDS_WRONG_PASSWORD), MB_OK | MB_ICONEXCLAMATION);
  GotoDlgCtrl(GetDlgItem(IDC_PASSWORD_EDIT));
}

NewPasswordDlg::NewPasswordDlg(HWND owner) : CDialog(IDD_NEW_PASSWORD, owner) {}

void NewPasswordDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_NEW_PASSWORD_EDIT, newText);
  DDV_MaxChars(dx, newText, kPasswordMaxChars);
  DDX_Text(dx, IDC_CONFIRM_EDIT, confirmText);
  DDV_MaxChars(dx, confirmText, kPasswordMaxChars);
}

void NewPasswordDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (newText != confirmText) {
    AfxMessageBox(LoadResourceString(IDS_PASSWORDS_DIFFER), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Without the system's hash nothing is written: the old password, if any, stays in force.
  CString stored;
  if (HashPassword(newText, stored)) AfxGetApp()->WriteProfileString("Password", "Encrypt", stored);
  AfxMessageBox(LoadResourceString(IDS_PASSWORD_CHANGED), MB_OK | MB_ICONINFORMATION);
  EndDialog(IDOK);
}

// The result is FALSE on each path, so it does not tell the caller whether a password was set.
BOOL RunPasswordMode(HWND owner) {
  CString stored = ReadStoredPassword();
  if (!stored.IsEmpty()) {
    PasswordDlg check(stored, owner);
    if (check.DoModal() != IDOK) return FALSE;
  }
  NewPasswordDlg change(owner);
  change.DoModal();
  return FALSE;
}
