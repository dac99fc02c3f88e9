#include "app/settings_dlg_win32.h"

#include "framework/app_win32.h"
#include "resources/dialog_ids.h"

// The five exit boxes with their entries (control id = string id - 32002).
static const UINT kExitEntries[] = {IDS_MOUSE_MOVE, IDS_BUTTON_DOWN, IDS_DOUBLE_CLICK, IDS_KEY_DOWN, IDS_ESCAPE};
static int BoxOf(UINT entryId) { return (int)entryId - 32002; }

CString LoadResourceString(UINT id) {
  char text[256];
  int n = LoadStringA(AfxGetInstanceHandle(), id, text, sizeof text);
  return CString(text, n > 0 ? (size_t)n : 0);
}

int ReadSetting(UINT entryId, int defaultValue) {
  return (int)AfxGetApp()->GetProfileInt(LoadResourceString(IDS_SETTINGS_SECTION), LoadResourceString(entryId),
                                         defaultValue);
}

void WriteSetting(UINT entryId, int value) {
  AfxGetApp()->WriteProfileInt(LoadResourceString(IDS_SETTINGS_SECTION), LoadResourceString(entryId), value);
}

SettingsDlg::SettingsDlg(HWND owner) : CDialog(IDD_SETTINGS, owner) {}

void SettingsDlg::EnableExitBoxes(BOOL enable) {
  for (UINT entry : kExitEntries) EnableWindow(GetDlgItem(BoxOf(entry)), enable);
}

BOOL SettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (ReadSetting(IDS_STANDARD, 1) == 1) {
    CheckRadioButton(IDC_STANDARD, IDC_CUSTOM, IDC_STANDARD);
    EnableExitBoxes(FALSE);
  } else {
    CheckRadioButton(IDC_STANDARD, IDC_CUSTOM, IDC_CUSTOM);
  }
  // the stored number is the state; a two-state box cannot hold 2 (the system makes it 1, which
  // would turn an entry that is off into one that is on), so such a box takes three states
  for (UINT entry : kExitEntries) {
    int state = ReadSetting(entry, 0);
    if (state == BST_INDETERMINATE) SendDlgItemMessage(BoxOf(entry), BM_SETSTYLE, BS_AUTO3STATE, FALSE);
    SendDlgItemMessage(BoxOf(entry), BM_SETCHECK, (WPARAM)state);
  }
  SendDlgItemMessage(IDC_MUTE, BM_SETCHECK, (WPARAM)ReadSetting(IDS_MUTE, 0));
  SendDlgItemMessage(IDC_EVERY_MONITOR, BM_SETCHECK, ReadSetting(IDS_EVERY_MONITOR, 0) != 0 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

BOOL SettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDC_STANDARD || LOWORD(wParam) == IDC_CUSTOM)) {
    EnableExitBoxes(LOWORD(wParam) == IDC_CUSTOM);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void SettingsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  int checked = 0;
  for (UINT entry : kExitEntries)
    if (SendDlgItemMessage(BoxOf(entry), BM_GETCHECK) == BST_CHECKED) ++checked;
  // custom settings without any exit input become standard settings
  if (checked == 0 && !IsDlgButtonChecked(IDC_STANDARD)) CheckRadioButton(IDC_STANDARD, IDC_CUSTOM, IDC_STANDARD);
  if (IsDlgButtonChecked(IDC_STANDARD)) {
    WriteSetting(IDS_STANDARD, 1);
    for (UINT entry : kExitEntries) WriteSetting(entry, 0);
  } else {
    WriteSetting(IDS_STANDARD, 0);
    for (UINT entry : kExitEntries)
      WriteSetting(entry, (int)SendDlgItemMessage(BoxOf(entry), BM_GETCHECK));
  }
  WriteSetting(IDS_MUTE, (int)SendDlgItemMessage(IDC_MUTE, BM_GETCHECK));
  WriteSetting(IDS_EVERY_MONITOR, SendDlgItemMessage(IDC_EVERY_MONITOR, BM_GETCHECK) == BST_CHECKED ? 1 : 0);
  EndDialog(IDOK);
}

BOOL RunSettingsMode(HWND owner) {
  SettingsDlg dialog(owner);
  dialog.DoModal();
  return FALSE;
}
