/*
 * Runs modal dialogs and moves text between their controls and members. DialogEntry ties the
 * window to its object at WM_INITDIALOG and passes WM_COMMAND on to OnCommand. UpdateData sends
 * one CDataExchange through DoDataExchange in either direction. Within that pass DDX_Text must
 * come before the DDV_MaxChars for the same control, since the check works on lastControl, which
 * DDX_Text sets through PrepareCtrl.
 */
#include "framework/dialog_win32.h"

#include "framework/app_win32.h"
#include "framework/msgbox.h"

HWND CDataExchange::PrepareCtrl(int id) {
  lastControl = m_pDlgWnd->GetDlgItem(id);
  return lastControl;
}

void CDataExchange::Fail() {
  failed = true;
  if (lastControl) {
    m_pDlgWnd->GotoDlgCtrl(lastControl);
    ::SendMessageA(lastControl, EM_SETSEL, 0, -1);
  }
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  if (dx->failed) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (!dx->m_bSaveAndValidate) {
    ::SetWindowTextA(control, value);
    return;
  }
  int length = ::GetWindowTextLengthA(control);
  CString text;
  if (length > 0) {
    // The extra byte holds the zero that GetWindowTextA writes, and CutAtZero then takes it out of
    // the length: for "abc", length is 3, 4 bytes are allocated and the string ends up with length
    // 3.
    char* buffer = text.Allocate((size_t)length + 1);
    ::GetWindowTextA(control, buffer, length + 1);
    text.CutAtZero();
  }
  value = text;
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (dx->failed) return;
  if (!dx->m_bSaveAndValidate) {
    if (dx->lastControl) ::SendMessageA(dx->lastControl, EM_LIMITTEXT, (WPARAM)maxChars, 0);
    return;
  }
  if (value.GetLength() <= (size_t)maxChars) return;
  char text[64];
  wsprintfA(text, "Please enter no more than %d characters.", maxChars);
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  dx->Fail();
}

INT_PTR CDialog::DoModal() {
  INT_PTR result = ::DialogBoxParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(templateId_), owner_,
                                     DialogEntry, reinterpret_cast<LPARAM>(this));
  // Without this, the CWnd destructor would call DestroyWindow on a stale handle.
  m_hWnd = nullptr;  // the system has destroyed the dialog window
  return result;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.failed;
}

// TRUE tells the dialog that wParam is a control's handle rather than a direction to move in.
void CDialog::GotoDlgCtrl(HWND control) { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)control, TRUE); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed validation leaves the dialog open, so the user can correct the entry.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK CDialog::DialogEntry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
  if (message == WM_INITDIALOG) {
    dialog = reinterpret_cast<CDialog*>(lParam);
    ::SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    dialog->m_hWnd = hwnd;
    return dialog->OnInitDialog();
  }
  // Messages that arrive before WM_INITDIALOG find no object stored yet and get the default
  // handling.
  if (!dialog) return FALSE;
  if (message == WM_COMMAND) return dialog->OnCommand(wParam, lParam);
  return FALSE;
}
