#include "media/media_players_win32.h"

MediaPlayers::MediaPlayers(HWND saverWnd) { SetSaverWindow(saverWnd); }

MediaPlayers::~MediaPlayers() { delete videoPlayerWnd; }

void MediaPlayers::SetSaverWindow(HWND wnd) {
  saverWnd = wnd;
  midiSequencer.notifyWindow = wnd;
  midiSequencer.CreateHost();  // on this (the main) thread, as the notifications
  if (!wnd || videoPlayerWnd) return;
  videoPlayerWnd = new VideoPlayerWnd;
  videoPlayerWnd->Create(wnd);
}

static void DeleteNamedFile(const CString& name) {
  if (!name.IsEmpty()) DeleteFileA(name);
}

static void CloseVideoPlayer(VideoPlayerWnd* wnd) {
  if (!wnd || !wnd->m_hWnd) return;
  HWND hwnd = wnd->m_hWnd;
  SendMessageA(hwnd, WM_COMMAND, kVideoStop, 0);
  SendMessageA(hwnd, WM_COMMAND, kVideoClose, 0);
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  DeleteNamedFile(wnd->fileName);
}

void CloseShowMedia(MediaPlayers& players) {
  players.midiSequencer.Close();  // its file goes with it
  PlaySoundA(nullptr, nullptr, 0);
  players.mp3Player.Stop();
  CloseVideoPlayer(players.videoPlayerWnd);
}

void StopShowMedia(MediaPlayers& players) {
  InterlockedExchange(&players.closed, 1);
  players.midiSequencer.Close();  // its file goes with it
  PlaySoundA(nullptr, nullptr, 0);  // a waited sound would otherwise hold the show thread to its end
  players.mp3Player.Stop();
  CloseVideoPlayer(players.videoPlayerWnd);
  // The waited video's window belongs to the show thread, which is inside MCI's play: stopping
  // the device ends that play, and the show thread then closes the window and deletes the file.
  // (Where MCI accepts commands only from the opening thread, the play runs to its end instead.)
  if (MCIDEVICEID device = players.videoWaitDevice) {
    MCI_GENERIC_PARMS p = {0};
    mciSendCommandA(device, MCI_STOP, MCI_WAIT, (DWORD_PTR)&p);
  }
}

BOOL OnMciNotify(MediaPlayers& players, WPARAM code, LPARAM device) {
  MciSequencer& sequencer = players.midiSequencer;
  if (sequencer.deviceId == 0 || (MCIDEVICEID)device != sequencer.deviceId) return FALSE;
  sequencer.OnSequencerDone(code, device);
  return TRUE;
}
