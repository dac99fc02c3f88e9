// Checks of embedded files by their first bytes: an image must be of a kind the runtime decodes, a
// media file must be what its declared type says.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// Bytes of a file's head that the checks look at.
const size_t kContentHeadBytes = 64;

// "" when the runtime can show an image with this head; otherwise why not.
std::string CheckImageHead(const std::vector<unsigned char>& head);
// The media type (MediaType) that a head announces, or -1 when it is none of WAV, AVI, MP3, MIDI.
int32_t MediaTypeOfHead(const std::vector<unsigned char>& head);
// "" when the head fits the declared type (types without a player accept anything).
std::string CheckMediaHead(const std::vector<unsigned char>& head, int32_t declaredType);
