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
  BOOL shareable;
};

class SequencerHost : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kRunOnHost) return CWnd::WindowProc(message, wParam, lParam);
    HostCall* c = (HostCall*)lParam;
    return c->sequencer->Run(c->op, c->file, c->shareable);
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
  Stop();
  Close();
  delete host;
  CloseHandle(endEvent);
  if (!fileName.IsEmpty()) DeleteFileA(fileName);
}

static MCIERROR Call(MciSequencer* s, MciSequencer::Op op, const char* file = nullptr, BOOL shareable = FALSE) {
  HWND hwnd = s->host ? s->host->m_hWnd : nullptr;
  if (hwnd && GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) {
    HostCall c = {s, op, file, shareable};
    return (MCIERROR)SendMessageA(hwnd, kRunOnHost, 0, (LPARAM)&c);
  }
  return s->Run(op, file, shareable);
}

MCIERROR MciSequencer::Open(const char* file, BOOL shareable) { return Call(this, kOpen, file, shareable); }
MCIERROR MciSequencer::Play() { return Call(this, kPlay); }
MCIERROR MciSequencer::Stop() { return Call(this, kStop); }
void MciSequencer::Close() { Call(this, kClose); }

MCIERROR MciSequencer::Run(Op op, const char* file, BOOL shareable) {
  MCI_GENERIC_PARMS g = {(DWORD_PTR)notifyWindow};
  switch (op) {
    case kOpen: {
      MCI_OPEN_PARMSA p;
      ZeroMemory(&p, sizeof p);
      p.lpstrDeviceType = (LPCSTR)(DWORD_PTR)MCI_DEVTYPE_SEQUENCER;
      p.lpstrElementName = file;
      DWORD flags = MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT | MCI_WAIT | (shareable ? MCI_OPEN_SHAREABLE : 0);
      MCIERROR result = Send(MCI_OPEN, flags, &p, 0);
      if (result == 0) {
        deviceId = p.wDeviceID;
        opened = 1;
      }
      return result;
    }
    case kPlay: {
      MCI_PLAY_PARMS p;
      ZeroMemory(&p, sizeof p);
      p.dwCallback = (DWORD_PTR)notifyWindow;
      return Send(MCI_PLAY, MCI_NOTIFY, &p, deviceId);
    }
    case kStop: return Send(MCI_STOP, 0, &g, deviceId);
    case kClose: return opened ? Send(MCI_CLOSE, 0, &g, deviceId) : 0;
  }
  return 0;
}

void MciSequencer::OnSequencerDone(WPARAM code, LPARAM device) {
  if (deviceId == 0 || (MCIDEVICEID)device != deviceId || code != MCI_NOTIFY_SUCCESSFUL) return;
  if (loop) {
    Close();
    Open(fileName, FALSE);
    Play();
  } else {
    SetEvent(endEvent);
  }
}
