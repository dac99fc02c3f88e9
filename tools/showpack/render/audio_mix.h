// The sound of a rendered video: the WAV, MP3 and MIDI items the show played, each from the moment
// it started (and in a loop when it repeats) until it was stopped or the video ends, mixed by
// ffmpeg into the MP4's audio track. MIDI is played by the software synthesiser fluidsynth with a
// General MIDI soundfont; without them a MIDI item is silent, with a warning naming it.
#pragma once
#include <string>
#include <vector>

#include "tools/showpack/render/pixel_player.h"

// Adds the sound to video (an MP4 of seconds [from, to)); false (video unchanged) when nothing is
// to be heard or ffmpeg fails, with why in *why.
bool MixAudio(const std::string& video, const std::vector<MediaStart>& events, double from, double to, std::string* why,
              std::vector<std::string>* warnings);
