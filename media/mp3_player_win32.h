// MP3 music from memory: the audio compression manager decodes it block by block and a worker
// thread (CMP3Thread) streams the PCM to the waveform output in two alternating buffers. The show
// thread owns one Mp3Player, which starts and stops these workers.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include "framework/thread_win32.h"
#include "media/mp3_header.h"

// One conversion from MPEG Layer-3 to the show's PCM. Where the system's codec cannot produce that
// PCM itself (it may only give 16 bits at the source rate), a second, PCM-to-PCM stream follows.
class AcmConverter {
 public:
  AcmConverter() = default;
  ~AcmConverter() { Close(); }
  AcmConverter(const AcmConverter&) = delete;
  AcmConverter& operator=(const AcmConverter&) = delete;

  static const DWORD kSourceSize = 0x20000;  // MP3 bytes converted per block

  bool Open(WAVEFORMATEX* mp3, WAVEFORMATEX* pcm);
  // Converts sourceLength bytes of sourceBuffer; false on an ACM error (lastResult).
  bool Convert(DWORD sourceLength, DWORD flags, DWORD* used, DWORD* produced);
  void Close();

  BYTE* sourceBuffer() const { return stage[0].source; }
  const BYTE* output() const { return stage[stages - 1].dest; }
  DWORD outputSize() const { return stages ? stage[stages - 1].destSize : 0; }
  MMRESULT lastResult = 0;

 private:
  struct Stage {
    HACMSTREAM stream = nullptr;
    ACMSTREAMHEADER header = {};
    BYTE* source = nullptr;
    BYTE* dest = nullptr;
    DWORD sourceSize = 0, destSize = 0;
    bool prepared = false;
  };
  bool OpenStage(Stage& s, WAVEFORMATEX* from, WAVEFORMATEX* to, DWORD sourceSize, BYTE* source);
  Stage stage[2];
  int stages = 0;
};

// One pass of the music: decoding and output with the state the output callback shares.
class Mp3Stream {
 public:
  Mp3Stream(HANDLE finished, HANDLE started, HANDLE stopRequest);
  ~Mp3Stream();
  Mp3Stream(const Mp3Stream&) = delete;
  Mp3Stream& operator=(const Mp3Stream&) = delete;

  // Plays bytes once from the first frame header's formats; false when the pass fails.
  bool Play(const BYTE* bytes, DWORD length);

  volatile LONG queued = 0;
  HANDLE bufferDone;

 private:
  bool WriteNextBuffer();
  bool Finish(bool signal);  // closes everything; signal: set finished, the pass succeeded
  static void CALLBACK OutputCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR);

  HANDLE finished, started, stopRequest;
  AcmConverter converter;
  Mp3FrameInfo source;
  const BYTE* bytes = nullptr;
  DWORD total = 0;
  BYTE endOfData = 0;
  int bufferIndex = 0;
  DWORD outputBufferSize = 0;
  DWORD consumed = 0;
  bool firstBlock = true;
  WAVEFORMATEX pcmFormat;
  MPEGLAYER3WAVEFORMAT mp3Format;
  HWAVEOUT device = nullptr;
  WAVEHDR headers[2];
  BYTE* buffers[2] = {nullptr, nullptr};
};

class CMP3Thread : public CWinThread {
 public:
  CMP3Thread(HANDLE finished, HANDLE started, HANDLE stopRequest, const BYTE* bytes, DWORD length, BYTE loop);
  BOOL InitInstance() override;  // the passes, then waits for the stop request; FALSE

  Mp3Stream stream;
  const BYTE* bytes;  // borrowed from the media item
  DWORD length;
  BYTE loop;
  BYTE endedWithError = 0;

 private:
  HANDLE finished, started, stopRequest;
};

class Mp3Player {
 public:
  Mp3Player();
  ~Mp3Player();  // the owner stops the player first
  Mp3Player(const Mp3Player&) = delete;
  Mp3Player& operator=(const Mp3Player&) = delete;

  // Stops what plays and starts the bytes (borrowed: they must outlive the playback). With wait,
  // returns when the first pass has ended, or when abortWait (if given) is set.
  void Start(const BYTE* bytes, DWORD length, bool wait, bool loop, HANDLE abortWait = nullptr);
  void Stop();  // may be called from another thread than Start

  static bool CodecInstalled();
  static bool OutputDeviceExists();

  HANDLE stopRequest, finished, started;
  CMP3Thread* worker = nullptr;

 private:
  CRITICAL_SECTION lock;  // the show thread starts, the main thread may stop at the same time
};
