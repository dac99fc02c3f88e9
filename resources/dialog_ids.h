// Resource ids of the settings and password dialogs and of the texts they and the saver window use.
#pragma once
#define IDD_NEW_PASSWORD 102
#define IDD_PASSWORD 103
#define IDD_SETTINGS 133

#define IDC_PASSWORD_EDIT 1000      // PasswordDlg
#define IDC_CONFIRM_EDIT 1001       // NewPasswordDlg
#define IDC_NEW_PASSWORD_EDIT 1002  // NewPasswordDlg
#define IDC_MUTE 1004
#define IDC_MOUSE_MOVE 1006  // the five exit boxes: control id = entry's string id - 32002
#define IDC_BUTTON_DOWN 1007
#define IDC_DOUBLE_CLICK 1008
#define IDC_KEY_DOWN 1009
#define IDC_ESCAPE 1010
#define IDC_STANDARD 1013
#define IDC_CUSTOM 1014
#define IDC_EVERY_MONITOR 1015

#define IDS_WRONG_PASSWORD 33000
#define IDS_PASSWORDS_DIFFER 33001
#define IDS_PASSWORD_CHANGED 33002
#define IDS_SETTINGS_SECTION 33006
#define IDS_STANDARD 33007
#define IDS_MOUSE_MOVE 33008
#define IDS_BUTTON_DOWN 33009
#define IDS_DOUBLE_CLICK 33010
#define IDS_KEY_DOWN 33011
#define IDS_ESCAPE 33012
#define IDS_MUTE 33013
#define IDS_EVERY_MONITOR 33014  // nonzero: the show on every monitor; 0: the others black
#define IDS_SYSINFO 34024
#define IDS_TIMES 34025
