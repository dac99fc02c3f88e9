// CDialog: a modal dialog from a template of the program's resources, with the framework's data
// exchange. DoModal runs it; OnInitDialog loads the members into the controls, OnOK validates and
// saves them and ends the dialog with IDOK, OnCancel ends it with IDCANCEL.
#pragma once
#include <windows.h>

#include "framework/cstring.h"
#include "framework/wnd_win32.h"

class CDialog;

// One pass of data exchange between a dialog's members and its controls. A failed validation
// stops the pass (later exchanges do nothing) and leaves the focus on the offending control.
class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  HWND PrepareCtrl(int id);  // the control that the next validation refers to
  void Fail();               // shows nothing itself; marks the pass failed

  CDialog* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  bool failed = false;
  HWND lastControl = nullptr;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
// Saving: a longer text gets the framework's standard message and fails the pass. Loading: the edit
// control is limited to that many characters.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);

class CDialog : public CWnd {
 public:
  CDialog(UINT templateId, HWND owner) : templateId_(templateId), owner_(owner) {}

  // The button id that ended the dialog, or -1 when it could not be created.
  virtual INT_PTR DoModal();
  void EndDialog(int result);
  // TRUE: controls to members (validated); FALSE: members to controls.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
  }
  void CheckRadioButton(int first, int last, int id) { ::CheckRadioButton(m_hWnd, first, last, id); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
  void GotoDlgCtrl(HWND control);

 protected:
  virtual BOOL OnInitDialog();  // UpdateData(FALSE); TRUE lets the system set the focus
  virtual void OnOK();
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // WM_COMMAND: IDOK and IDCANCEL by default; TRUE when handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void DoDataExchange(CDataExchange*) {}

 private:
  static INT_PTR CALLBACK DialogEntry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  UINT templateId_;
  HWND owner_;
};
