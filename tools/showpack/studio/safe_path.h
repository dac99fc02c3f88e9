// Paths that the studio's page names, held to the show's folder. A path from the page is relative,
// uses '/' or '\' between its parts, and never leaves the folder: "..", absolute paths, drive and
// stream colons, device names (CON, NUL, COM1, ...) and parts that Windows would silently rename
// (a trailing dot or space) are refused, on every system alike.
#pragma once
#include <string>

// The normalised form ("pictures/a.jpg": '/' separators, no "." parts) in out; false with the
// reason in why.
bool NormaliseShowPath(const std::string& given, std::string& out, std::string& why);

// A file name for an upload: the last part of the name the browser gave, in any language, with
// only what Windows forbids in a name replaced by '_'; "file" when nothing usable is left.
std::string UploadFileName(const std::string& given);

// True when the file at folder + relative (already normalised) resolves inside folder, links
// followed. A file that does not exist yet is judged by its folder.
bool StaysInsideFolder(const std::string& folder, const std::string& relative);
