// MediaPlayers: the players of one show, owned by the show thread object. They are made on the main
// thread before the show runs (the video window then belongs to the main thread's message loop),
// driven by the media items on the show thread, and closed at the end of the show or by its stop.
#pragma once
#include <windows.h>

#include "media/mci_sequencer_win32.h"
#include "media/mp3_player_win32.h"
#include "media/video_wnd_win32.h"

class MediaItem;
class SceneContext;

struct MediaPlayers {
  // saverWnd: parent of the video windows and receiver of the sequencer's notifications; may be
  // given later with SetSaverWindow.
  explicit MediaPlayers(HWND saverWnd = nullptr);
  ~MediaPlayers();  // on the main thread
  MediaPlayers(const MediaPlayers&) = delete;
  MediaPlayers& operator=(const MediaPlayers&) = delete;

  // Creates the video window as the saver window's child once; the sequencer reports there.
  void SetSaverWindow(HWND saverWnd);
  bool Muted() const { return mute && *mute; }

  Mp3Player mp3Player;
  MciSequencer midiSequencer;
  VideoPlayerWnd* videoPlayerWnd = nullptr;  // owned
  VideoWaitWnd* volatile videoWaitWnd = nullptr;  // while the show waits for a video
  volatile MCIDEVICEID videoWaitDevice = 0;       // its device, for a stop from the main thread
  HWND saverWnd = nullptr;
  const BYTE* mute = nullptr;     // the saver window's mute flag
  HANDLE stopEvent = nullptr;     // the show's stop event: ends a waited MP3's wait
  volatile LONG closed = 0;       // set by StopShowMedia: nothing starts any more
};

// The end of the show, on the show thread: the sequencer closed and its file deleted, sound
// stopped, the MP3 stopped, the video window stopped, closed and destroyed and its file deleted.
void CloseShowMedia(MediaPlayers& players);
// The show's Stop, on the main thread before the stop event is set: the same for every player,
// and a video that the show thread waits for is stopped so that its wait ends.
void StopShowMedia(MediaPlayers& players);
// MM_MCINOTIFY at the saver window: the sequencer's notifications go to OnSequencerDone; TRUE
// when the message was the sequencer's.
BOOL OnMciNotify(MediaPlayers& players, WPARAM code, LPARAM device);

// Starting and stopping one medium, on the show thread; position is where a video goes.
void StartMedia(MediaItem& media, bool wait, bool repeat, SceneContext* scene, POINT position);
void StopMedia(MediaItem& media, SceneContext* scene);
// Writes the block to a new temporary file "Ssd….tmp"; false (and a message) when it cannot.
bool WriteTempFile(const BYTE* block, DWORD length, CString* name);
