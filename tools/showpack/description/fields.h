// The stored fields of every item kind as JSON. Each kind is described once, as the list of the
// parts of its record (common fields, placement, colour, picture, font, ...); reading a
// description, writing one (dump), the known field names and the kinds' names and new items all
// go by that one table, so they cannot disagree. References, files and loops are the
// description's business (description.cpp, dump.cpp); everything else is here.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "show/item.h"
#include "tools/showpack/io/problem.h"

using Json = nlohmann::ordered_json;

// Where an item stands, for messages: "item 4 "Sunset" (show, at items[1].items[2])".
struct ItemContext {
  int showIndex = 0;
  std::string kindName;
  std::string location;
  std::string itemName;  // UTF-8
  std::string Describe() const;
  // A problem of this item (its place and how messages name it), its file left to the caller.
  Problem MakeProblem(Severity severity, const std::string& field, const std::string& message) const;
};

// The keys of one JSON object, taken one by one; what is left at the end is unknown. Problems are
// collected, not thrown, so that a user sees every mistake of a description at once.
class FieldReader {
 public:
  // warnings takes the values that the format stores but a person would hardly write (an effect
  // id of 200, a negative size); without it they are errors.
  FieldReader(const Json& object, const ItemContext& context, std::vector<Problem>& errors,
              std::string prefix = "", std::vector<Problem>* warnings = nullptr);
  // A reader of a nested object whose fields are named "outer.inner" in messages.
  FieldReader Nested(const Json& object, const std::string& name) const;
  const Json* Take(const char* key);  // nullptr when absent
  void Error(const std::string& field, const std::string& message);
  void Warn(const std::string& field, const std::string& message);
  // Each returns false (after reporting) when the value is there but wrong; absent leaves out as is.
  // low and high bound what a person writes; any other value the record stores is taken with a
  // warning.
  bool Int(const char* key, int32_t& out, int64_t low, int64_t high);
  bool Bool(const char* key, int32_t& out);
  bool Enum(const char* key, int32_t& out, const struct NameTable& names, int64_t low, int64_t high);
  bool Colour(const char* key, COLORREF& out);
  bool Text(const char* key, CString& out, size_t maxBytes = (size_t)-1);
  bool ByteField(const char* key, BYTE& out);
  // Reports every key not taken, with the nearest known key as a hint.
  void RejectUnknown(const std::vector<std::string>& known);
  const ItemContext& context() const { return context_; }
  const std::vector<std::string>& taken() const { return taken_; }

 private:
  const Json& object_;
  const ItemContext& context_;
  std::vector<Problem>& errors_;
  std::string prefix_;
  std::vector<Problem>* warnings_;
  std::vector<std::string> taken_;
};

// The kind's name in a description ("picture", "text", "show", ...); a PictureItem is "text" when
// it holds a text.
const char* KindName(const ShowItem& item);
// A new item for a kind name (the loop's nested form is not a kind here), or nullptr.
ShowItem* NewItemOfKind(const std::string& kind);
std::vector<std::string> KindNames();

// Reads an item's stored fields (all but references and files) from its object.
void ReadItemFields(FieldReader& reader, ShowItem& item);
// The stored fields that differ from a new item's, in record order (no "kind", no references).
Json DescribeItemFields(const ShowItem& item);
// The field names ReadItemFields knows for the item's kind.
std::vector<std::string> KnownFields(const ShowItem& item);

// A text as JSON: the payload's code page to UTF-8.
Json TextJson(const CString& text);
// Tool-wide defaults for the two text colours (the runtime's own defaults follow the system
// colours of the machine it was built on; a description must not).
const COLORREF kDefaultTextColour = 0x000000, kDefaultBackColour = 0xFFFFFF;
// A new item of the same kind, with the tool's defaults.
ShowItem* NewDefaultItem(const ShowItem& like);

// The known name nearest to key (a likely typo), or "".
std::string NearestName(const std::string& key, const std::vector<std::string>& known);
// The picture or media item that a display or media item uses, or nullptr.
ShowItem* SourceOf(ShowItem& item);
