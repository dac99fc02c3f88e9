// Recognising a picture file's kind from its first bytes.
#pragma once
#include "kit/kit_source.h"

enum ImageKind {
  ImageKindUnknown = 0,
  ImageKindBmp = 1,
  ImageKindGif = 2,
  ImageKindJpeg = 3,
  ImageKindPng = 4,
  ImageKindPcx = 5,
  ImageKindTiff = 6,
  ImageKindWmf = 7,
  ImageKindEmf = 8,
  ImageKindPax = 9,
  ImageKindPsd = 10,
  ImageKindTla1 = 11,
  ImageKindTla2 = 12,
  ImageKindWbmp = 13,
  ImageKindTga = 14,
};

// Number of leading bytes the guess reads; a shorter source is of unknown kind.
const size_t kKitKindProbeBytes = 44;

// Reads kKitKindProbeBytes from the source's position (fewer: ImageKindUnknown, KitErrorRead) and
// returns the kind of the first matching entry of the signature table. Two leading zero bytes give
// ImageKindWbmp, or ImageKindTga for a source opened from a file named *.tga. The position moves.
ImageKind KitGuessKind(KitSource* source);
