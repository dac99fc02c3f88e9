// Which font file a LOGFONT draws with, chosen as Wine chooses on this machine: the face name
// through Windows' font substitutes, then a family of that name among the installed fonts
// (fontconfig's list), else the first installed of the default faces of the font's family kind
// (roman, modern or fixed pitch, else sans); within the family the face nearest in weight and
// slant, made bold or oblique when the family has no such face.
#pragma once
#include <string>

#include "framework/wintypes.h"

struct FontChoice {
  std::string file;  // empty: no font is installed at all
  int index = 0;     // the face in a collection
  std::string family;
  bool emboldened = false;  // bold asked of a family without a bold face
  bool slanted = false;     // italic asked of a family without an italic or oblique face
};

FontChoice ChooseFont(const LOGFONTA& font);
// The face Wine draws with for characters the chosen face lacks (its font link), made bold as the
// text asks; an empty file when the face has none (an italic one never has).
FontChoice LinkedFont(const std::string& family, bool bold, bool italic);
