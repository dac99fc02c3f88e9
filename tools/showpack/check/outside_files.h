// Where the files a show embeds come from. A description may name files anywhere (a show made by
// 'new' names photos where they lie), so a description from someone else could name a private
// file and have it embedded in a .scr that leaves the machine. These are the files a read
// description embeds, each judged: outside its folder or not (links followed), a picture or media
// by its content or not.
#pragma once
#include <string>
#include <vector>

#include "tools/showpack/io/problem.h"

struct ShowDescription;

struct EmbeddedFile {
  std::string path;          // as the description's reader opened it
  bool outside = false;      // it resolves outside the folder
  bool pictureOrMedia = false;
};

// Every file that show embeds from the disk: the items' files, and the raw trailer.
std::vector<EmbeddedFile> EmbeddedFiles(const ShowDescription& show, const std::string& folder);

// The full path that path resolves to, links followed (on Windows in its long form, lower case);
// "" when it does not resolve.
std::string ResolvedPath(const std::string& path);

// True when path resolves inside folder ("" is the current one), links followed. A path that does not
// resolve is outside.
bool ResolvesInsideFolder(const std::string& folder, const std::string& path);

// The errors build gives, before it writes, for files outside the folder that are neither pictures
// nor media by their content (none when there are no such files).
std::vector<Problem> OutsideFileProblems(const ShowDescription& show, const std::string& folder);
