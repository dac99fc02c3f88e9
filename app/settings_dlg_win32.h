// SettingsDlg: the exit settings, mute and the show on every monitor of the show's profile
// (template 133), and the accessors of the section "Settings" that the dialog and the saver window
// share. The entry names come from
// the string table; every read goes to the registry anew.
#pragma once
#include <windows.h>

#include "framework/cstring.h"
#include "framework/dialog_win32.h"

// A text of the string table (empty when missing).
CString LoadResourceString(UINT id);
// Profile integer of section "Settings" whose entry name is the string entryId.
int ReadSetting(UINT entryId, int defaultValue);
void WriteSetting(UINT entryId, int value);

class SettingsDlg : public CDialog {
 public:
  explicit SettingsDlg(HWND owner);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void EnableExitBoxes(BOOL enable);
};

// The settings mode: the dialog, modally; always FALSE (no message loop follows).
BOOL RunSettingsMode(HWND owner);
