#include "tools/showpack/render/font_choice.h"

#include <fontconfig/fontconfig.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <mutex>
#include <vector>

namespace {

// Windows' FontSubstitutes as a new system has them (Wine's defaults): a name, with a character
// set when it is one of the regional variants.
struct Substitute {
  const char* name;
  int charset;  // -1: any
  const char* face;
};
const Substitute kSubstitutes[] = {
    {"Arial Baltic", 186, "Arial"}, {"Arial CE", 238, "Arial"}, {"Arial CYR", 204, "Arial"},
    {"Arial Greek", 161, "Arial"}, {"Arial TUR", 162, "Arial"}, {"Courier New Baltic", 186, "Courier New"},
    {"Courier New CE", 238, "Courier New"}, {"Courier New CYR", 204, "Courier New"},
    {"Courier New Greek", 161, "Courier New"}, {"Courier New TUR", 162, "Courier New"},
    {"Helv", -1, "MS Sans Serif"}, {"Helvetica", -1, "Arial"}, {"MS Shell Dlg", -1, "Tahoma"},
    {"MS Shell Dlg 2", -1, "Tahoma"}, {"Times", -1, "Times New Roman"},
    {"Times New Roman Baltic", 186, "Times New Roman"}, {"Times New Roman CE", 238, "Times New Roman"},
    {"Times New Roman CYR", 204, "Times New Roman"}, {"Times New Roman Greek", 161, "Times New Roman"},
    {"Times New Roman TUR", 162, "Times New Roman"}, {"Tms Rmn", -1, "Times New Roman"},
};

// The faces taken when the asked one is not installed, by the font's family kind; the first
// installed wins.
const char* const kSerif[] = {"Times New Roman", "Liberation Serif", "Bitstream Vera Serif", "DejaVu Serif"};
const char* const kFixed[] = {"Courier New", "Liberation Mono", "Bitstream Vera Sans Mono", "DejaVu Sans Mono"};
const char* const kSans[] = {"Arial", "Liberation Sans", "Bitstream Vera Sans", "DejaVu Sans"};

// The font links of the test machines' Wine prefixes (scripts/wine-run.sh): DejaVu Sans and DejaVu
// Sans Bold fall back to Noto Sans CJK for the characters they lack; the oblique faces have none.
const char* const kLinked[][2] = {{"DejaVu Sans", "Noto Sans CJK JP"}};

const int kFamilyRoman = 0x10, kFamilyModern = 0x30, kFixedPitch = 1;

struct Installed {
  std::vector<std::string> families;
  std::string file;
  int index, weight, slant, width;
};

const std::vector<Installed>& InstalledFonts() {
  static std::vector<Installed> fonts;
  static std::once_flag once;
  std::call_once(once, [] {
    // A configuration of our own, read once and let go: the list is all that is kept.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return;
    FcPattern* all = FcPatternCreate();
    FcObjectSet* what = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    FcFontSet* set = FcFontList(config, all, what);
    for (int i = 0; set && i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* file = nullptr;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
      Installed f;
      f.file = (const char*)file;
      FcChar8* family = nullptr;
      for (int n = 0; FcPatternGetString(p, FC_FAMILY, n, &family) == FcResultMatch; ++n)
        f.families.push_back((const char*)family);
      if (FcPatternGetInteger(p, FC_INDEX, 0, &f.index) != FcResultMatch) f.index = 0;
      if (FcPatternGetInteger(p, FC_WEIGHT, 0, &f.weight) != FcResultMatch) f.weight = FC_WEIGHT_REGULAR;
      if (FcPatternGetInteger(p, FC_SLANT, 0, &f.slant) != FcResultMatch) f.slant = FC_SLANT_ROMAN;
      if (FcPatternGetInteger(p, FC_WIDTH, 0, &f.width) != FcResultMatch) f.width = FC_WIDTH_NORMAL;
      fonts.push_back(f);
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(what);
    FcPatternDestroy(all);
    FcConfigDestroy(config);
  });
  return fonts;
}

bool HasFamily(const Installed& f, const std::string& name) {
  for (const std::string& family : f.families)
    if (strcasecmp(family.c_str(), name.c_str()) == 0) return true;
  return false;
}

bool Installed_(const std::string& family) {
  for (const Installed& f : InstalledFonts())
    if (HasFamily(f, family)) return true;
  return false;
}

// The face of the family nearest to what is asked: the slant first, then the weight, then the
// normal width.
FontChoice FaceOf(const std::string& family, bool bold, bool italic) {
  FontChoice choice;
  const Installed* best = nullptr;
  long bestScore = 0;
  const int weight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
  for (const Installed& f : InstalledFonts()) {
    if (!HasFamily(f, family)) continue;
    const bool slanted = f.slant != FC_SLANT_ROMAN;
    long score = (slanted != italic ? 100000 : 0) + labs((long)f.weight - weight) * 10 + labs((long)f.width - FC_WIDTH_NORMAL);
    if (!best || score < bestScore) best = &f, bestScore = score;
  }
  if (!best) return choice;
  choice.file = best->file;
  choice.index = best->index;
  choice.family = family;
  choice.emboldened = bold && best->weight < FC_WEIGHT_DEMIBOLD;
  choice.slanted = italic && best->slant == FC_SLANT_ROMAN;
  return choice;
}

}  // namespace

FontChoice ChooseFont(const LOGFONTA& font) {
  char faceName[LF_FACESIZE + 1] = {0};
  memcpy(faceName, font.lfFaceName, LF_FACESIZE);
  std::string face = faceName;
  for (const Substitute& s : kSubstitutes)
    if (strcasecmp(face.c_str(), s.name) == 0 && (s.charset < 0 || s.charset == font.lfCharSet)) {
      face = s.face;
      break;
    }
  const bool bold = font.lfWeight > 550;
  const bool italic = font.lfItalic != 0;
  if (!face.empty() && Installed_(face)) return FaceOf(face, bold, italic);
  const int kind = font.lfPitchAndFamily & 0xF0;
  const bool fixed = kind == kFamilyModern || (kind == 0 && (font.lfPitchAndFamily & 3) == kFixedPitch);
  const char* const* list = kind == kFamilyRoman ? kSerif : fixed ? kFixed : kSans;
  for (int i = 0; i < 4; ++i)
    if (Installed_(list[i])) return FaceOf(list[i], bold, italic);
  for (const Installed& f : InstalledFonts())  // a machine without any of them: the first font there is
    if (!f.families.empty()) return FaceOf(f.families[0], bold, italic);
  return FontChoice();
}

FontChoice LinkedFont(const std::string& family, bool bold, bool italic) {
  if (italic) return FontChoice();  // the links name the upright faces only
  for (const auto& link : kLinked)
    if (strcasecmp(family.c_str(), link[0]) == 0 && Installed_(link[1])) {
      // The link names the regular face: a bold text makes it bold.
      FontChoice choice = FaceOf(link[1], false, false);
      choice.emboldened = bold;
      return choice;
    }
  return FontChoice();
}
