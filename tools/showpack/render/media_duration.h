// How long a media item plays once, for a play that waits until it is done: the rendered show
// holds as long as the runtime would. WAV and MIDI are read here; MP3 and video natively by
// ffprobe, a video in showpack.exe by Windows' AVIFile (an MP3 there does not hold its render).
#pragma once
#include <string>

#include "show/data_block.h"

class MediaItem;

// False when the length cannot be told.
bool MediaSeconds(const MediaItem& media, double& seconds);

// Parts, for tests: a RIFF WAVE's length, a standard MIDI file's (its last event, by its tempo map).
bool WaveSeconds(const DataBlock& bytes, double& seconds);
bool MidiSeconds(const DataBlock& bytes, double& seconds);
// The decoder's answer for other kinds (natively ffprobe).
bool DecodedSeconds(const DataBlock& bytes, double& seconds);
