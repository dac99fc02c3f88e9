// MIDI music through the media control interface's sequencer. Commands sent with notification
// report to the notify window (the saver window), whose handler passes them to OnSequencerDone;
// that is how a looping file starts again and how a waiting show learns of the end.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include "framework/cstring.h"
#include "framework/wnd_win32.h"

class MciDevice {
 public:
  MCIDEVICEID deviceId = 0;   // 0 until a successful open
  HWND notifyWindow = nullptr;
  MCIERROR lastError = 0;

 protected:
  // Sends one command to the device; a failure is kept in lastError and returned, never shown.
  MCIERROR Send(UINT message, DWORD flags, void* params, MCIDEVICEID id);
};

class MciSequencer : public MciDevice {
 public:
  enum Op { kOpen, kPlay, kStop, kClose };
  MciSequencer() : endEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~MciSequencer();  // stops, closes and deletes the file
  MciSequencer(const MciSequencer&) = delete;
  MciSequencer& operator=(const MciSequencer&) = delete;

  MCIERROR Open(const char* file, BOOL shareable);
  MCIERROR Play();   // with notification to the notify window
  MCIERROR Stop();
  void Close();      // once opened; the device stays addressable by its id
  // MM_MCINOTIFY (code, device id), on the notify window's thread: a successful end of this
  // device's play loops the file or sets the end event.
  void OnSequencerDone(WPARAM code, LPARAM device);

  // A window of the thread that is to issue every command: MCI may refuse commands for a device
  // from any thread but the one that opened it, and the notifications arrive on the main thread.
  // Commands from other threads are sent there. Made by CreateHost (on that thread).
  void CreateHost();
  MCIERROR Run(Op op, const char* file, BOOL shareable);  // on the host's thread

  HANDLE endEvent;      // manual reset: set at the end of a file that does not loop
  volatile BYTE loop = 0;
  CString fileName;     // the temporary ".mid" file
  BYTE opened = 0;
  CWnd* host = nullptr;
};
