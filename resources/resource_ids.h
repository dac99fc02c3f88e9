// Resource ids of the runtime, shared by the resource script and the code.
#pragma once
#define IDS_REGISTRY_KEY 33004  // "Corvantis\Screen Saver": the key under HKCU\Software
#define IDC_BLANK_CURSOR 131    // 32 x 32, fully transparent
#define IDC_VISIBLE_CURSOR 193  // 32 x 32 arrow, hot spot (1, 1)
#define IDB_PREVIEW 144         // 96 x 112, 8 bits per pixel: the preview picture
#define IDI_APPLICATION_ICON 100  // 48, 32 and 16 pixels: the icon Explorer shows for the file
#define IDS_DESCRIPTION 1         // the name the screen-saver list shows for a short file name
