/* Test-only MIDI output driver, loaded in place of the system's MIDI mapper (as midimap.dll beside
   the test program, WINEDLLOVERRIDES=midimap=n). It plays nothing: it appends every short MIDI
   message to the file named by SS_MIDI_LOG as "<tick count> <message in hex>", so that a test sees
   what the sequencer sent and when. */
#include <windows.h>
#include <mmsystem.h>
#include <mmddk.h>
#include <stdio.h>

static MIDIOPENDESC openDesc;
static DWORD openFlags;

static void Log(const char* text) {
  char path[MAX_PATH];
  if (!GetEnvironmentVariableA("SS_MIDI_LOG", path, sizeof path)) return;
  HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, NULL);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(f, text, (DWORD)lstrlenA(text), &written, NULL);
  CloseHandle(f);
}

typedef BOOL(WINAPI* DriverCallbackFn)(DWORD_PTR, DWORD, HDRVR, DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR);

static void Notify(UINT message, DWORD_PTR param) {
  /* winmm exports it; the import library does not declare it */
  DriverCallbackFn DriverCallback = (DriverCallbackFn)(void*)GetProcAddress(GetModuleHandleA("winmm.dll"), "DriverCallback");
  if (!DriverCallback) return;
  DriverCallback(openDesc.dwCallback, HIWORD(openFlags), (HDRVR)openDesc.hMidi, message,
                 openDesc.dwInstance, param, 0);
}

__declspec(dllexport) LRESULT CALLBACK DriverProc(DWORD_PTR id, HDRVR driver, UINT message, LPARAM p1, LPARAM p2) {
  switch (message) {
    case DRV_LOAD: case DRV_FREE: case DRV_OPEN: case DRV_CLOSE: case DRV_ENABLE: case DRV_DISABLE:
      return 1;
    default:
      return DefDriverProc(id, driver, message, p1, p2);
  }
}

__declspec(dllexport) DWORD CALLBACK modMessage(UINT device, UINT message, DWORD_PTR user, DWORD_PTR p1, DWORD_PTR p2) {
  char line[64];
  (void)device; (void)user;
  switch (message) {
    case DRVM_INIT: case DRVM_EXIT: case DRVM_ENABLE: case DRVM_DISABLE: return MMSYSERR_NOERROR;
    case MODM_GETNUMDEVS: return 1;
    case MODM_GETDEVCAPS: {
      MIDIOUTCAPSW* caps = (MIDIOUTCAPSW*)p1;
      MIDIOUTCAPSW c;
      ZeroMemory(&c, sizeof c);
      lstrcpyW(c.szPname, L"Test MIDI log");
      c.wTechnology = MOD_MIDIPORT;
      c.wVoices = 16; c.wNotes = 16; c.wChannelMask = 0xFFFF;
      CopyMemory(caps, &c, p2 < sizeof c ? p2 : sizeof c);
      return MMSYSERR_NOERROR;
    }
    case MODM_OPEN:
      openDesc = *(MIDIOPENDESC*)p1;
      openFlags = (DWORD)p2;
      Log("open\n");
      Notify(MOM_OPEN, 0);
      return MMSYSERR_NOERROR;
    case MODM_CLOSE:
      Log("close\n");
      Notify(MOM_CLOSE, 0);
      return MMSYSERR_NOERROR;
    case MODM_DATA:
      wsprintfA(line, "%lu %06lx\n", GetTickCount(), (unsigned long)(p1 & 0xFFFFFF));
      Log(line);
      return MMSYSERR_NOERROR;
    case MODM_LONGDATA: {
      MIDIHDR* h = (MIDIHDR*)p1;
      h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
      Notify(MOM_DONE, (DWORD_PTR)h);
      return MMSYSERR_NOERROR;
    }
    case MODM_PREPARE: case MODM_UNPREPARE: return MMSYSERR_NOTSUPPORTED;
    case MODM_RESET: case MODM_GETVOLUME: case MODM_SETVOLUME: return MMSYSERR_NOERROR;
    default: return MMSYSERR_NOTSUPPORTED;
  }
}
