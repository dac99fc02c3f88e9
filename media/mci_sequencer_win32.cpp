#include "media/mci_sequencer_win32.h"

MCIERROR MciDevice::Send(UINT message, DWORD flags, void* params, MCIDEVICEID id) {
  MCIERROR result = mciSendCommandA(id, message, flags, (DWORD_PTR)params);
  if (result) lastError = result;
  return result;
}

static const UINT kRunOnHost = WM_APP + 75;

namespace {
struct HostCall {
  MciSequencer* sequencer;
  MciSequencer::Op op;
  const char* file;
  BOOL loop;
};

class SequencerHost : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kRunOnHost) return CWnd::WindowProc(message, wParam, lParam);
    HostCall* c = (HostCall*)lParam;
    return c->sequencer->Run(c->op, c->file, c->loop);
  }
};
}  // namespace

void MciSequencer::CreateHost() {
  if (host) return;
  WNDCLASSA wc;
  if (!GetClassInfoA(GetModuleHandleA(nullptr), "SsMciHost", &wc)) {
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SsMciHost";
    RegisterClassA(&wc);
  }
  host = new SequencerHost;
  if (!host->CreateEx(0, "SsMciHost", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr)) {
    delete host;
    host = nullptr;
  }
}

MciSequencer::~MciSequencer() {
  Close();
  delete host;
  CloseHandle(endEvent);
}

static MCIERROR Call(MciSequencer* s, MciSequencer::Op op, const char* file = nullptr, BOOL loop = FALSE) {
  HWND hwnd = s->host ? s->host->m_hWnd : nullptr;
  if (hwnd && GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) {
    HostCall c = {s, op, file, loop};
    return (MCIERROR)SendMessageA(hwnd, kRunOnHost, 0, (LPARAM)&c);
  }
  return s->Run(op, file, loop);
}

MCIERROR MciSequencer::Start(const char* file, BOOL loop) { return Call(this, kStart, file, loop); }
MCIERROR MciSequencer::Stop() { return Call(this, kStop); }
void MciSequencer::Close() { Call(this, kClose); }

MCIERROR MciSequencer::Run(Op op, const char* file, BOOL repeat) {
  switch (op) {
    case kStart: {
      // The sequencer holds one file: the music playing now ends, and its file goes with it.
      Close();
      fileName = file;
      loop = repeat ? 1 : 0;
      ResetEvent(endEvent);
      MCIERROR result = OpenAndPlay();
      if (result) Close();
      return result;
    }
    case kStop: {
      loop = 0;
      if (!deviceId) return 0;
      MCI_GENERIC_PARMS g = {(DWORD_PTR)notifyWindow};
      MCIERROR result = Send(MCI_STOP, 0, &g, deviceId);
      // Deleting fails while the device holds the file (it then goes at Close); where it works,
      // nothing is left behind should the process end here.
      DeleteFileA(fileName);
      return result;
    }
    case kClose:
      loop = 0;
      CloseDevice();
      if (!fileName.IsEmpty()) DeleteFileA(fileName);
      fileName.Empty();
      return 0;
  }
  return 0;
}

MCIERROR MciSequencer::OpenAndPlay() {
  MCI_OPEN_PARMSA p;
  ZeroMemory(&p, sizeof p);
  p.lpstrDeviceType = (LPCSTR)(DWORD_PTR)MCI_DEVTYPE_SEQUENCER;
  p.lpstrElementName = fileName;
  MCIERROR result = Send(MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT | MCI_WAIT, &p, 0);
  if (result) return result;
  deviceId = p.wDeviceID;
  // The sequencer driver stays loaded once used: Wine unloads it at the last device's close while
  // that device's play thread may still be running in it, and the process then faults there.
  // (Windows names the driver mciseq.drv, Wine mciseq.dll.)
  HMODULE driver;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, "mciseq.drv", &driver))
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, "mciseq.dll", &driver);
  MCI_PLAY_PARMS play;
  ZeroMemory(&play, sizeof play);
  play.dwCallback = (DWORD_PTR)notifyWindow;
  return Send(MCI_PLAY, MCI_NOTIFY, &play, deviceId);
}

void MciSequencer::CloseDevice() {
  if (!deviceId) return;
  MCIDEVICEID closing = deviceId;
  deviceId = 0;
  MCI_GENERIC_PARMS g = {(DWORD_PTR)notifyWindow};
  Send(MCI_CLOSE, MCI_WAIT, &g, closing);
  // A device id is reused by the next open: an end of the closed device still queued must not be
  // taken for the new one's. Other notifications go back in the queue in their order.
  if (!notifyWindow || GetWindowThreadProcessId(notifyWindow, nullptr) != GetCurrentThreadId()) return;
  MSG kept[32];
  UINT count = 0;
  MSG msg;
  while (count < 32 && PeekMessageA(&msg, notifyWindow, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE))
    if ((MCIDEVICEID)msg.lParam != closing) kept[count++] = msg;
  for (UINT i = 0; i < count; ++i) PostMessageA(notifyWindow, MM_MCINOTIFY, kept[i].wParam, kept[i].lParam);
}

void MciSequencer::OnSequencerDone(WPARAM code, LPARAM device) {
  if (deviceId == 0 || (MCIDEVICEID)device != deviceId || code != MCI_NOTIFY_SUCCESSFUL) return;
  if (!loop) {
    SetEvent(endEvent);
    return;
  }
  // The same file again on a new device: the old one is closed first, so one device at most is open.
  CloseDevice();
  if (OpenAndPlay()) {
    Close();
    SetEvent(endEvent);
  }
}
