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

// The device, its file and the loop flag belong to one thread, the host's (the main thread, which
// also receives the notifications): every operation runs there whole, so a looping file's restart
// and a new file's start cannot interleave. Another thread learns of an end only through endEvent.
class MciSequencer : public MciDevice {
 public:
  enum Op { kStart, kStop, kClose };
  MciSequencer() : endEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~MciSequencer();  // closes and deletes the file
  MciSequencer(const MciSequencer&) = delete;
  MciSequencer& operator=(const MciSequencer&) = delete;

  // Ends what plays (its device closed, its file deleted), takes over file, opens it and plays it
  // with notification; the end event is reset. On failure the file is deleted and nothing plays.
  MCIERROR Start(const char* file, BOOL loop);
  MCIERROR Stop();   // the file stops and does not loop again; the device stays open
  void Close();      // the device closed and its file deleted; a pending end restarts nothing
  // MM_MCINOTIFY (code, device id), on the host's thread: a successful end of this device's play
  // loops the file or sets the end event.
  void OnSequencerDone(WPARAM code, LPARAM device);

  // A window of the thread that is to issue every command: MCI may refuse commands for a device
  // from any thread but the one that opened it, and the notifications arrive on the main thread.
  // Commands from other threads are sent there. Made by CreateHost (on that thread).
  void CreateHost();
  MCIERROR Run(Op op, const char* file, BOOL loop);  // on the host's thread

  HANDLE endEvent;      // manual reset: set at the end of a file that does not loop
  // The host thread's state; other threads may only read deviceId for a quick test.
  BYTE loop = 0;
  CString fileName;     // the temporary ".mid" file of the open device
  CWnd* host = nullptr;

 private:
  MCIERROR OpenAndPlay();
  void CloseDevice();   // closes the open device and drops its pending notifications
};
