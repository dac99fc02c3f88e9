/*
 * Judges files by their leading bytes alone, not by name or extension. For an image the kit
 * guesses the kind, which is then held against the kinds that can be shown; a media head is
 * matched against signatures here, and the declared type is compared with the outcome. The checks
 * that return text give an empty string for acceptance, otherwise a phrase without a subject, to
 * be put after the file's name.
 */
#include "tools/showpack/check/content_check.h"

#include <string.h>

#include "kit/kit_kind.h"
#include "show/media_items.h"
#include "tools/showpack/description/names.h"

// Indexed by the number of the ImageKind, so the order must follow that enum, and the bound of 15
// in CheckImageHead must follow the number of entries.
static const char* const kKindNames[] = {"unrecognised", "BMP", "GIF",  "JPEG", "PNG",
                                         "PCX",          "TIFF", "WMF", "EMF",  "PAX",
                                         "PSD",          "TLA",  "TLA", "WBMP", "TGA"};

std::string CheckImageHead(const std::vector<unsigned char>& head) {
  if (head.size() < kKitKindProbeBytes)
    return "is too short to be an image the runtime can show (fewer than " +
           std::to_string(kKitKindProbeBytes) + " bytes)";
  KitSource* source = KitOpenMemory(head.data(), head.size());
  if (!source) return "cannot be examined";
  const ImageKind kind = KitGuessKind(source);
  // Closed before the switch, whose branches return.
  KitCloseSource(source);
  switch (kind) {
    case ImageKindBmp:
    case ImageKindJpeg:
    case ImageKindPng:
    case ImageKindPcx:
    case ImageKindWbmp:  // two leading zero bytes: the runtime reads it as TGA
    case ImageKindTga:
      return "";
    default:
      break;
  }
  const int k = (int)kind;
  const std::string what = k >= 0 && k < 15 ? kKindNames[k] : "unrecognised";
  if (kind == ImageKindUnknown) return "is not an image the runtime can show (it shows BMP, JPEG, PNG, PCX and TGA)";
  return "is a " + what + " image, a format the runtime cannot show (it shows BMP, JPEG, PNG, PCX and TGA)";
}

// Each comparison tests the length first, so an empty or short head ends at -1 without a read past
// its end.
int32_t MediaTypeOfHead(const std::vector<unsigned char>& h) {
  const unsigned char* b = h.data();
  const size_t n = h.size();
  if (n >= 12 && memcmp(b, "RIFF", 4) == 0) {
    if (memcmp(b + 8, "WAVE", 4) == 0) return kMediaWave;
    if (memcmp(b + 8, "AVI ", 4) == 0) return kMediaVideo;
    return -1;
  }
  if (n >= 4 && memcmp(b, "MThd", 4) == 0) return kMediaMidi;
  if (n >= 3 && memcmp(b, "ID3", 3) == 0) return kMediaMp3;
  // An MPEG frame starts with eleven set bits: FF FB passes, as FB & E0 is E0, while the FF D8 of
  // a JPEG does not, as D8 & E0 is C0.
  if (n >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0) return kMediaMp3;
  return -1;
}

std::string CheckMediaHead(const std::vector<unsigned char>& head, int32_t declared) {
  static const char* const kExpected[] = {"a WAV file (RIFF/WAVE)", "an AVI file (RIFF/AVI)",
                                          "an MP3 file (ID3 tag or MPEG frame sync)", "",
                                          "a MIDI file (MThd)"};
  // Besides accepting types that have no player, this keeps declared within the five entries of
  // kExpected.
  if (declared < 0 || declared > 4 || declared == kMediaNone) return "";
  const int32_t actual = MediaTypeOfHead(head);
  if (actual == declared) return "";
  std::string msg = std::string("is not ") + kExpected[declared];
  if (actual >= 0) msg += std::string(": it looks like \"") + kMediaTypes.NameOf(actual) + "\"";
  return msg;
}
