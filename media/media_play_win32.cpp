// Starting and stopping media for the show: WAV from memory through PlaySoundA, MP3 through the
// show's Mp3Player, AVI and MIDI through MCI from temporary files.
#include <windows.h>
#include <mmsystem.h>

#include "framework/exceptions.h"
#include "framework/msgbox.h"
#include "media/media_players_win32.h"
#include "show/media_items.h"
#include "show/native_player.h"
#include "show/scene.h"

static const char kTempPrefix[] = "Ssd";
static const char kCannotWrite[] = "It cannot be made data file.";

// GetTempFileNameA with a unique number of 0 picks a free name and also creates the file empty,
// which is why the write uses OPEN_EXISTING. A short write counts as a failure too; on failure the
// file is deleted again and name stays unchanged.
bool WriteTempFile(const BYTE* block, DWORD length, CString* name) {
  char folder[MAX_PATH], path[MAX_PATH];
  if (!GetTempPathA(MAX_PATH, folder) || !GetTempFileNameA(folder, kTempPrefix, 0, path)) {
    AfxMessageBox(kCannotWrite, MB_OK);
    return false;
  }
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, block, length, &written, nullptr) && written == length;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!ok) {
    DeleteFileA(path);
    AfxMessageBox(kCannotWrite, MB_OK);
    return false;
  }
  *name = path;
  return true;
}

// The block in a temporary file whose name ends in extension; false when it could not be made.
static bool WriteMediaFile(MediaItem& media, const char* extension, CString* name) {
  CString temp;
  if (!WriteTempFile(media.data.data(), media.dataSize(), &temp)) return false;
  *name = temp + extension;
  // Only the .tmp name was checked to be free, so FALSE lets the copy replace an older file:
  // Ssd1A.tmp becomes Ssd1A.tmp.avi.
  CopyFileA(temp, *name, FALSE);
  DeleteFileA(temp);
  return true;
}

static void StartWave(MediaPlayers& players, MediaItem& media, bool wait, bool repeat) {
  players.mp3Player.Stop();
  if (players.Muted()) return;
  PlaySoundA(nullptr, nullptr, 0);
  DWORD flags = SND_MEMORY | SND_NODEFAULT;
  // A waited sound ignores repeat: SND_LOOP works only together with SND_ASYNC, and without
  // SND_ASYNC PlaySoundA returns when the sound has ended.
  if (!wait) flags |= repeat ? SND_ASYNC | SND_LOOP : SND_ASYNC;
  // SND_MEMORY plays straight from media.data, so the block must stay allocated and unchanged
  // while an asynchronous sound runs.
  PlaySoundA((LPCSTR)media.data.data(), nullptr, flags);
}

// SendMessageA returns once the window's thread has handled the message, so stop and close are
// done before the file is deleted. No WM_CLOSE is sent, since StartVideo goes on to use the same
// window.
static void CloseVideoWindow(MediaPlayers& players) {
  HWND hwnd = players.videoPlayerWnd ? players.videoPlayerWnd->m_hWnd : nullptr;
  if (!hwnd) return;
  SendMessageA(hwnd, WM_COMMAND, kVideoStop, 0);
  SendMessageA(hwnd, WM_COMMAND, kVideoClose, 0);
  if (!players.videoPlayerWnd->fileName.IsEmpty()) DeleteFileA(players.videoPlayerWnd->fileName);
}

static void StartVideo(MediaPlayers& players, MediaItem& media, bool wait, POINT position) {
  players.mp3Player.Stop();
  CloseVideoWindow(players);
  SetFocus(players.saverWnd);
  CString name;
  if (!WriteMediaFile(media, ".avi", &name)) return;
  if (wait) {
    VideoWaitWnd* wnd = new VideoWaitWnd;
    wnd->mute = players.Muted();
    wnd->deviceOut = &players.videoWaitDevice;  // for a stop from the main thread
    wnd->stopEvent = players.stopEvent;
    players.videoWaitWnd = wnd;
    wnd->PlayAndWait(-1, position.x, position.y, players.saverWnd, name);
    // Cleared before the window gives up its device, so that a later StopShowMedia reads 0 and
    // sends no MCI_STOP.
    players.videoWaitDevice = 0;
    wnd->Stop();
    wnd->Close();
    players.videoWaitWnd = nullptr;
    delete wnd;  // destroys the window and deletes the file
    return;
  }
  HWND hwnd = players.videoPlayerWnd ? players.videoPlayerWnd->m_hWnd : nullptr;
  if (!hwnd) {
    DeleteFileA(name);
    return;
  }
  // The addresses of two locals are passed here and below. That works because SendMessageA waits
  // for the handler; a posted message could read them too late.
  SendMessageA(hwnd, WM_COMMAND, kVideoOpen, (LPARAM)name.c_str());
  SendMessageA(hwnd, WM_COMMAND, kVideoPosition, (LPARAM)&position);
  SendMessageA(hwnd, WM_COMMAND, kVideoPlay, 0);  // repeats until stopped
}

static void StartMp3(MediaPlayers& players, MediaItem& media, bool wait, bool repeat) {
  if (players.Muted()) return;  // an MP3 already playing goes on
  PlaySoundA(nullptr, nullptr, 0);
  players.mp3Player.Stop();
  // The player reads the block in place, so media.data must outlive the music. stopEvent ends only
  // the wait, not the playing.
  players.mp3Player.Start(media.data.data(), media.dataSize(), wait, repeat, players.stopEvent);
}

static void StartMidi(MediaPlayers& players, MediaItem& media, bool wait, bool repeat, SceneContext* scene) {
  MciSequencer& sequencer = players.midiSequencer;
  CString name;
  if (!WriteMediaFile(media, ".mid", &name)) return;
  // The sequencer takes the file over (and deletes it); its end event is the only answer it gives
  // this thread.
  MCIERROR played = sequencer.Start(name, repeat && !wait);
  // Repeat was dropped above for a waited play, since a looping file never sets the end event. The
  // 20 ms timeout below lets StopRequested be asked again and again during the wait.
  if (!wait) return;
  // A play that failed never reports its end: the show goes on at once.
  while (played == 0 && WaitForSingleObject(sequencer.endEvent, 20) == WAIT_TIMEOUT && !scene->StopRequested()) {
  }
}

void StartMedia(MediaItem& media, bool wait, bool repeat, SceneContext* scene, POINT position) {
  MediaPlayers* players = scene ? scene->Media() : nullptr;
  if (!players || players->closed || !media.data.HasBytes()) return;
  // The players take the file from memory: one held on disk comes into memory at its first start
  // and stays there, as every medium did before the show was held on disk.
  try {
    media.data.Hold();
  } catch (const CMemoryException&) {
    AfxMessageBox(media.fileName + "\nThere is not enough memory to play this medium.", MB_OK);
    return;
  } catch (const CException&) {
    AfxMessageBox(media.fileName + "\nThe medium cannot be read from the screen saver's file.", MB_OK);
    return;
  }
  switch (media.mediaType) {
    case kMediaWave: StartWave(*players, media, wait, repeat); break;
    case kMediaVideo: StartVideo(*players, media, wait, position); break;
    case kMediaMp3: StartMp3(*players, media, wait, repeat); break;
    case kMediaMidi: StartMidi(*players, media, wait, repeat, scene); break;
    default: break;
  }
}

// The item only selects the player: whatever that player is playing stops, even if another item
// started it.
void StopMedia(MediaItem& media, SceneContext* scene) {
  MediaPlayers* players = scene ? scene->Media() : nullptr;
  if (!players) return;
  switch (media.mediaType) {
    case kMediaWave: PlaySoundA(nullptr, nullptr, 0); break;
    case kMediaVideo: CloseVideoWindow(*players); break;
    case kMediaMp3: players->mp3Player.Stop(); break;
    case kMediaMidi: players->midiSequencer.Stop(); break;
    default: break;
  }
}

BOOL PlayMediaItem::Play(CDC*, int*, SceneContext* scene) {
  if (NativeItemPlayer* player = CurrentNativeItemPlayer()) {  // showpack.exe's render
    if (scene) player->PlayMedia(*this, *scene);
    return TRUE;
  }
  MediaItem* source = static_cast<MediaItem*>(media.source);
  if (!source) return TRUE;
  const PlaybackProperty& p = media.playback;
  POINT position = {p.videoX, p.videoY};
  if (p.waitUntilDone) {
    for (DWORD pass = 0; (p.forever || pass < (DWORD)p.passes) && !scene->StopRequested(); ++pass)
      StartMedia(*source, true, false, scene, position);
  } else {
    StartMedia(*source, false, p.repeat != 0, scene, position);
  }
  return TRUE;
}

BOOL StopMediaItem::Play(CDC*, int*, SceneContext* scene) {
  if (NativeItemPlayer* player = CurrentNativeItemPlayer()) {  // showpack.exe's render
    if (scene) player->StopMedia(*this, *scene);
    return TRUE;
  }
  if (MediaItem* source = static_cast<MediaItem*>(media.source)) StopMedia(*source, scene);
  return TRUE;
}
