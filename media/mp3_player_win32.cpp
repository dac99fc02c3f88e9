/*
 * Decodes an MP3 block through the Audio Compression Manager and plays it as 8-bit PCM on a worker
 * thread. Mp3Player::Start creates the worker, whose InitInstance runs Mp3Stream::Play; that pulls
 * blocks through AcmConverter and feeds two alternating waveOut buffers. Three manual-reset events
 * join the two sides: started, finished and stopRequest. The worker stays alive after the music
 * until stopRequest is set, so a Start is completed by a Stop. The MP3 bytes are read in place and
 * must stay valid until then.
 */
#include "media/mp3_player_win32.h"

// What one 128 KB block of MP3 may decode to: a header claiming a tiny bit rate must not make a
// conversion stage allocate without bound.
static const DWORD kMaxDecodedBlock = 16u << 20;

static BYTE* AllocBuffer(DWORD size) { return (BYTE*)LocalAlloc(LMEM_FIXED, size ? size : 1); }
// Takes the pointer by reference and clears it, so freeing the same buffer twice does nothing.
static void FreeBuffer(BYTE*& buffer) {
  if (buffer) LocalFree(buffer);
  buffer = nullptr;
}

// ---- AcmConverter ------------------------------------------------------------------------------

bool AcmConverter::OpenStage(Stage& s, WAVEFORMATEX* from, WAVEFORMATEX* to, DWORD sourceSize, BYTE* source) {
  lastResult = acmStreamOpen(&s.stream, nullptr, from, to, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME);
  if (lastResult) {
    s.stream = nullptr;
    return false;
  }
  s.sourceSize = sourceSize;
  lastResult = acmStreamSize(s.stream, sourceSize, &s.destSize, ACM_STREAMSIZEF_SOURCE);
  // From here on a failure leaves the stream and perhaps buffers behind in the stage; Open calls
  // Close after every failed attempt to release them.
  if (lastResult || s.destSize == 0 || s.destSize > kMaxDecodedBlock) return false;
  // A given source is the previous stage's dest, shared and not copied; Close must not free it
  // twice.
  s.source = source ? source : AllocBuffer(sourceSize);
  s.dest = AllocBuffer(s.destSize);
  if (!s.source || !s.dest) return false;
  s.header.cbStruct = sizeof s.header;
  s.header.pbSrc = s.source;
  s.header.cbSrcLength = sourceSize;
  s.header.pbDst = s.dest;
  s.header.cbDstLength = s.destSize;
  lastResult = acmStreamPrepareHeader(s.stream, &s.header, 0);
  s.prepared = lastResult == 0;
  return s.prepared;
}

// First tries one conversion straight to the wanted PCM, then two through 16-bit PCM. For 44100 Hz
// stereo the middle format has 4 bytes per sample frame and 176400 bytes per second.
bool AcmConverter::Open(WAVEFORMATEX* mp3, WAVEFORMATEX* pcm) {
  Close();
  stages = 1;
  if (OpenStage(stage[0], mp3, pcm, kSourceSize, nullptr)) return true;
  Close();
  // The codec gives 16-bit PCM at the source's rate; the system's PCM converter does the rest.
  WAVEFORMATEX wide = {WAVE_FORMAT_PCM, mp3->nChannels, mp3->nSamplesPerSec,
                       mp3->nSamplesPerSec * mp3->nChannels * 2, (WORD)(mp3->nChannels * 2), 16, 0};
  stages = 2;
  // Stage 0 must be open first: its destSize and dest become the source of stage 1, and && keeps
  // that order.
  if (OpenStage(stage[0], mp3, &wide, kSourceSize, nullptr) &&
      OpenStage(stage[1], &wide, pcm, stage[0].destSize, stage[0].dest))
    return true;
  Close();
  return false;
}

bool AcmConverter::Convert(DWORD sourceLength, DWORD flags, DWORD* used, DWORD* produced) {
  Stage& s = stage[0];
  // The lengths are set anew for each block, because the last block is usually shorter than the
  // size the header was prepared with.
  s.header.cbSrcLength = sourceLength;
  s.header.cbDstLength = s.destSize;
  lastResult = acmStreamConvert(s.stream, &s.header, flags);
  if (lastResult) return false;
  *used = s.header.cbSrcLengthUsed;
  *produced = s.header.cbDstLengthUsed;
  if (stages == 2) {
    Stage& t = stage[1];
    t.header.cbSrcLength = *produced;
    t.header.cbDstLength = t.destSize;
    // The input already lies in the shared buffer. BLOCKALIGN is left out because used reports
    // only what stage 0 took, so the caller could not offer a remainder from this stage again.
    lastResult = acmStreamConvert(t.stream, &t.header, flags & (ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END));
    if (lastResult) return false;
    *produced = t.header.cbDstLengthUsed;
  }
  return true;
}

void AcmConverter::Close() {
  // Stage 1 goes first, while stage 0's dest still exists: stage 1's header is prepared on that
  // buffer, and the comparison below needs its address. Resetting each stage makes a repeated
  // Close harmless.
  for (int i = 1; i >= 0; --i) {
    Stage& s = stage[i];
    if (s.prepared) {
      s.header.cbSrcLength = s.sourceSize;  // the lengths it was prepared with
      s.header.cbDstLength = s.destSize;
      acmStreamUnprepareHeader(s.stream, &s.header, 0);
    }
    if (s.stream) acmStreamClose(s.stream, 0);
    if (i == 0 || s.source != stage[0].dest) FreeBuffer(s.source);
    FreeBuffer(s.dest);
    s = Stage();
  }
  stages = 0;
}

// ---- Mp3Stream ---------------------------------------------------------------------------------

Mp3Stream::Mp3Stream(HANDLE finished, HANDLE started, HANDLE stopRequest)
    : bufferDone(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      finished(finished), started(started), stopRequest(stopRequest) {
  ZeroMemory(&pcmFormat, sizeof pcmFormat);
  pcmFormat = {WAVE_FORMAT_PCM, 2, 22050, 44100, 2, 8, 0};
  ZeroMemory(&mp3Format, sizeof mp3Format);
  ZeroMemory(headers, sizeof headers);
}

Mp3Stream::~Mp3Stream() {
  if (device) Finish(false);
  if (bufferDone) CloseHandle(bufferDone);
}

void CALLBACK Mp3Stream::OutputCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  if (message != WOM_DONE) return;
  Mp3Stream* self = reinterpret_cast<Mp3Stream*>(instance);
  // Counted down before the event is set, so that the woken play loop sees the new count. waveOut
  // functions must not be called from this callback, so the loop does the refilling.
  InterlockedDecrement(&self->queued);
  SetEvent(self->bufferDone);
}

// Blocks until the data is played out or a stop is requested, and returns false on an error.
// Positions and counts are reset here, so a looping worker can call it again on the same object.
bool Mp3Stream::Play(const BYTE* data, DWORD length) {
  if (!FindMp3Header(data, length, &source)) return false;
  bytes = data;
  total = length;
  endOfData = 0;
  bufferIndex = 0;
  consumed = 0;
  queued = 0;
  Mp3WaveFormats f = Mp3FormatsFor(source);
  mp3Format.wfx = {WAVE_FORMAT_MPEGLAYER3, f.channels, f.mp3SampleRate, f.mp3BytesPerSecond, 1, 0,
                   MPEGLAYER3_WFX_EXTRA_BYTES};
  mp3Format.wID = MPEGLAYER3_ID_MPEG;
  mp3Format.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
  mp3Format.nBlockSize = 182;
  mp3Format.nFramesPerBlock = 1;
  mp3Format.nCodecDelay = 1393;
  pcmFormat = {WAVE_FORMAT_PCM, f.channels, f.pcmSampleRate, f.pcmBytesPerSecond, f.pcmBlockAlign, 8, 0};

  if (!converter.Open(&mp3Format.wfx, &pcmFormat)) return false;
  outputBufferSize = converter.outputSize();
  if (waveOutOpen(&device, WAVE_MAPPER, &pcmFormat, (DWORD_PTR)OutputCallback, (DWORD_PTR)this,
                  CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
    device = nullptr;
    converter.Close();
    return false;
  }
  ZeroMemory(headers, sizeof headers);
  buffers[0] = AllocBuffer(outputBufferSize);
  buffers[1] = AllocBuffer(outputBufferSize);
  if (!buffers[0] || !buffers[1] || !WriteNextBuffer()) {
    Finish(false);
    return false;
  }
  // Set only once the device is open and the first buffer has been written; Mp3Player::Stop waits
  // for this before it requests a stop.
  SetEvent(started);
  HANDLE waits[2] = {bufferDone, stopRequest};
  for (;;) {
    // The first round writes the second buffer, so two are queued. After that each returned buffer
    // brings the loop back here to refill it while the other one plays.
    if (!endOfData && !WriteNextBuffer()) {
      Finish(false);
      return false;
    }
    // Once everything is written, the remaining returns are awaited without spinning: the event is
    // cleared first, so a buffer that comes back after the count was read still wakes the wait.
    if (endOfData) {
      ResetEvent(bufferDone);
      if (queued <= 0) break;
    }
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    // Asked separately, because WaitForMultipleObjects reports the lowest signaled index, and
    // bufferDone would hide a stop that came at the same time.
    if (WaitForSingleObject(stopRequest, 0) == WAIT_OBJECT_0) break;
    if (queued > 0) continue;
    if (endOfData) break;
  }
  return Finish(true);
}

bool Mp3Stream::WriteNextBuffer() {
  WAVEHDR& h = headers[bufferIndex];
  // Unpreparing fails while the device still holds the buffer, so only a returned buffer is filled
  // again.
  if ((h.dwFlags & WHDR_PREPARED) && waveOutUnprepareHeader(device, &h, sizeof h) != MMSYSERR_NOERROR)
    return false;
  DWORD length = AcmConverter::kSourceSize, flags = ACM_STREAMCONVERTF_BLOCKALIGN;
  // A rest that just fits counts as the last block. 300000 bytes, if the codec takes every block
  // whole, go as 131072, 131072 and 37856.
  if (length < total - consumed) {
    if (consumed == 0) flags |= ACM_STREAMCONVERTF_START;
  } else {
    length = total - consumed;
    flags |= ACM_STREAMCONVERTF_END;
  }
  // BLOCKALIGN lets the codec leave an incomplete block at the end. consumed moves on only by what
  // was used, so those bytes are copied again at the head of the next block.
  CopyMemory(converter.sourceBuffer(), bytes + consumed, length);
  DWORD used = 0, produced = 0;
  if (!converter.Convert(length, flags, &used, &produced)) return false;
  // A codec that takes nothing from a block would never reach the end: the rest counts as read.
  consumed = used ? consumed + used : total;
  DWORD n = produced < outputBufferSize ? produced : outputBufferSize;
  if (consumed >= total) endOfData = 1;
  if (n == 0) {
    SetEvent(bufferDone);  // nothing to play: the loop goes on at once
    return true;
  }
  // Copied out because the next conversion overwrites the converter's output while the device may
  // still be playing this buffer.
  CopyMemory(buffers[bufferIndex], converter.output(), n);
  ZeroMemory(&h, sizeof h);
  h.lpData = (LPSTR)buffers[bufferIndex];
  h.dwBufferLength = n;
  if (waveOutPrepareHeader(device, &h, sizeof h) != MMSYSERR_NOERROR) return false;
  ResetEvent(bufferDone);  // before the write, so that this buffer's own return is not lost
  // Counted before the write, since the callback may count down before waveOutWrite returns. A
  // failed write brings no callback, so the count is taken back below.
  InterlockedIncrement(&queued);
  if (waveOutWrite(device, &h, sizeof h) != MMSYSERR_NOERROR) {
    InterlockedDecrement(&queued);
    return false;
  }
  bufferIndex = 1 - bufferIndex;
  return true;
}

// Releases everything Play acquired and also copes with a device that is not open. With signal
// false, finished is left for InitInstance to set.
bool Mp3Stream::Finish(bool signal) {
  converter.Close();
  MMRESULT closed = MMSYSERR_NOERROR;
  if (device) {
    // Needed before the next two steps: headers still queued cannot be unprepared, and
    // waveOutClose fails while buffers are outstanding.
    waveOutReset(device);  // every queued buffer comes back
    for (WAVEHDR& h : headers)
      if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device, &h, sizeof h);
    closed = waveOutClose(device);
    device = nullptr;
  }
  FreeBuffer(buffers[0]);
  FreeBuffer(buffers[1]);
  ZeroMemory(headers, sizeof headers);
  if (!signal) return false;
  SetEvent(finished);
  return closed == MMSYSERR_NOERROR;
}

// ---- CMP3Thread --------------------------------------------------------------------------------

CMP3Thread::CMP3Thread(HANDLE finished, HANDLE started, HANDLE stopRequest, const BYTE* bytes, DWORD length,
                       BYTE loop)
    : stream(finished, started, stopRequest), bytes(bytes), length(length), loop(loop),
      finished(finished), started(started), stopRequest(stopRequest) {
  m_bAutoDelete = FALSE;  // the player deletes it after waiting for its end
}

BOOL CMP3Thread::InitInstance() {
  do {
    if (!stream.Play(bytes, length)) {
      endedWithError = 1;
      // Play may have failed before it set started, and Stop waits for that event without a time
      // limit.
      SetEvent(started);
    }
  } while (loop && WaitForSingleObject(stopRequest, 0) != WAIT_OBJECT_0);
  SetEvent(finished);
  // The thread stays until Stop asks for its end; returning FALSE then ends it without a message
  // loop.
  WaitForSingleObject(stopRequest, INFINITE);
  return FALSE;
}

// ---- Mp3Player ---------------------------------------------------------------------------------

Mp3Player::Mp3Player()
    : stopRequest(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      finished(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      started(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  InitializeCriticalSection(&lock);
}

Mp3Player::~Mp3Player() {
  // Ends the worker before the events it waits on are closed.
  Stop();
  CloseHandle(stopRequest);
  CloseHandle(finished);
  CloseHandle(started);
  DeleteCriticalSection(&lock);
}

bool Mp3Player::CodecInstalled() {
  ACMFORMATTAGDETAILSA details;
  ZeroMemory(&details, sizeof details);
  details.cbStruct = sizeof details;
  details.dwFormatTag = WAVE_FORMAT_MPEGLAYER3;
  details.cbFormatSize = 50;
  return acmFormatTagDetailsA(nullptr, &details, ACM_FORMATTAGDETAILSF_FORMATTAG) == MMSYSERR_NOERROR;
}

// Tests by really opening the default device, so a device that is present but cannot be opened at
// the moment also gives false.
bool Mp3Player::OutputDeviceExists() {
  WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, 22050, 44100, 2, 8, 0};
  HWAVEOUT device;
  if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;
  waveOutClose(device);
  return true;
}

void Mp3Player::Start(const BYTE* bytes, DWORD length, bool wait, bool loop, HANDLE abortWait) {
  EnterCriticalSection(&lock);
  // The critical section can be entered again by the thread that holds it, so Stop may lock it
  // too. What was playing ends even if the checks below then refuse the new data.
  Stop();
  if (!OutputDeviceExists() || !bytes || !length || !CodecInstalled()) {
    LeaveCriticalSection(&lock);
    return;
  }
  // The events reset by hand only, and Stop leaves them set; without this the new worker would see
  // an old stop request.
  ResetEvent(stopRequest);
  ResetEvent(finished);
  ResetEvent(started);
  worker = new CMP3Thread(finished, started, stopRequest, bytes, length, loop);
  if (!worker->CreateThread()) {
    delete worker;
    worker = nullptr;
    SetEvent(finished);
  }
  // Released before the wait, so that another thread can call Stop; the finished event then ends
  // this wait.
  LeaveCriticalSection(&lock);
  if (!wait) return;
  HANDLE waits[2] = {finished, abortWait};
  WaitForMultipleObjects(abortWait ? 2 : 1, waits, FALSE, INFINITE);
}

// Returns after the worker has ended, so the MP3 bytes may be released then. The lock is held
// during the wait, which cannot deadlock because the worker never takes it; the worker itself must
// not call this.
void Mp3Player::Stop() {
  EnterCriticalSection(&lock);
  if (worker && CodecInstalled()) {
    worker->m_bAutoDelete = FALSE;
    WaitForSingleObject(started, INFINITE);  // a stop never overtakes the worker's start-up
    SetEvent(stopRequest);
    WaitForSingleObject(worker->m_hThread, INFINITE);
    delete worker;
    worker = nullptr;
    SetEvent(finished);
  }
  LeaveCriticalSection(&lock);
}
