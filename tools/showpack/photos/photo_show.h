// A show made from photos: the folders and files named on the command line are searched for
// pictures the runtime can show (checked by content), put in order, and written as a description
// in which each is fitted to the screen over black, shown with a transition and held for a delay,
// the whole looped forever. `showpack new` writes it; `showpack build PHOTOS...` builds it at once
// (cli/photo_commands.h).
#pragma once
#include <stdio.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct PhotoShowOptions {
  std::vector<std::string> inputs;  // folders and files
  std::string output;
  std::string order = "name";       // "name" or "date"
  std::string effect;               // "" (a rotation), "random" or an effect's name or number
  int delayMs = 5000;
  std::string title, music;
  std::string runtime;              // build only
};

struct FoundPhoto {
  std::string path;      // as found (relative to the current folder or absolute)
  std::string sortDate;  // EXIF date taken, else the file time, as "YYYY:MM:DD HH:MM:SS"
  int width = 0, height = 0;  // as shown: upright
};

struct PhotoScan {
  std::vector<FoundPhoto> photos;  // in show order
  std::vector<std::string> skipped;  // "path: reason"
};

// Finds the pictures; a named input that does not exist is skipped with its reason. progress, when
// a terminal, shows how many files have been checked.
PhotoScan ScanPhotos(const PhotoShowOptions& options, FILE* progress = nullptr);
// The description, with file paths relative to the folder jsonDir ("" = current folder).
std::string PhotoDescription(const PhotoShowOptions& options, const PhotoScan& scan, const std::string& jsonDir);

// The effects a photo show rotates through by default, in order.
extern const char* const kPhotoEffects[];
extern const int kPhotoEffectCount;

// A photo is fitted to the screen, but never enlarged more than this many times on the smallest
// screen it is made for: a small picture (a 150 x 91 thumbnail) is shown centred at this many times
// its size instead of filling the screen with a blur. Such a picture then fits every screen of at
// least kPhotoScreen.
const int kMaxPhotoEnlargement = 2;
const int kPhotoScreenWidth = 1280, kPhotoScreenHeight = 720;

// The picture item of a photo whose upright size is width x height (0, 0: not known; fitted).
nlohmann::ordered_json PhotoPictureItem(const std::string& name, const std::string& file, int width, int height);
// A photo's slide: shown centred with the effect, over black, and held for delayMs.
std::vector<nlohmann::ordered_json> PhotoSlideItems(const std::string& name, const std::string& effect, int delayMs);
