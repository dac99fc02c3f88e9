// A show description read into the show model: the items in show order, with their user lists,
// and the files they embed. Reading checks everything a build needs (fields, references, files by
// their heads, what the chosen version can store) and reports every problem found.
#pragma once
#include <stdint.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "show/block_source.h"
#include "show/item.h"
#include "show/show_version.h"
#include "show/writer.h"
#include "tools/showpack/io/problem.h"
#include "tools/showpack/prepare/prepare_fields.h"

// A file that an item embeds. Until AttachEmbeddedFiles, the item's block holds only the head.
struct EmbeddedSource {
  std::string path;  // as opened (relative to the current folder or absolute)
  uint64_t size = 0;
  std::vector<unsigned char> head;
  std::shared_ptr<BlockSource> bytes;  // set when the bytes are not the file's (embedded_sources.h)
};

struct ShowDescription {
  std::string file;  // the description's path, for messages
  std::string trailerPath;  // the file "trailer" named, as opened ("" for none)
  float version = kNewestShowVersion;
  ItemList items;
  std::map<const ShowItem*, EmbeddedSource> sources;
  std::vector<std::string> locations;  // per item, where it stands in the description
  StoredForm form;                     // the "raw" fields: bytes that the fields do not say
  bool strict = false;                 // set before reading: unusual values are errors
  std::vector<Problem> warnings;       // unusual values that are stored as they are
  PrepareFields pictureDefaults;  // the top-level "pictures"
  std::map<const ShowItem*, PrepareFields> prepare;  // image pictures that give their own
};

// Throws ShowpackError (kExitInvalidShow) listing every problem, as values in its problems too.
// An ItemRegistry must exist.
void ReadDescription(const std::string& path, ShowDescription& show);
// The same for a description's text; path names it in messages, and files are found beside it.
void ReadDescriptionText(const std::string& text, const std::string& path, ShowDescription& show);
// The same with the folder its files are found in ("" the current one); path ("" for none) names it.
void ReadDescriptionText(const std::string& text, const std::string& path, const std::string& folder,
                         ShowDescription& show);

// The largest embedded file the format can hold: its size is stored as a DWORD.
const uint64_t kMaxEmbeddedFile = 0xFFFFFFFFull;
