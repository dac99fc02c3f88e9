// The sound of a rendered video: the WAV and MP3 items the show played, each from the moment it
// started (and in a loop when it repeats) until it was stopped or the video ends, mixed by ffmpeg
// into the MP4's audio track.
#pragma once
#include <string>
#include <vector>

#include "tools/showpack/render/pixel_player.h"

// Adds the sound to video (an MP4 of seconds [from, to)); false (video unchanged) when nothing is
// to be heard or ffmpeg fails, with why in *why.
bool MixAudio(const std::string& video, const std::vector<MediaStart>& events, double from, double to, std::string* why);
