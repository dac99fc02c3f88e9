/*
 * Turns the JSON text of a show description into the items, settings and embedded-file sources of
 * a ShowDescription. One reader walks the item tree, flattens loops into start and end markers,
 * and queues whatever needs the complete list: references, files, user lists and raw records.
 * Later passes work through those queues in a fixed order, and a final write-and-read-back
 * comparison runs only when no error was found. Problems are gathered across the passes instead of
 * stopping at the first, then reported together under the description's path.
 */
#include "tools/showpack/description/description.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "framework/exceptions.h"
#include "framework/file.h"
#include "show/control_items.h"
#include "show/loader.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "show/writer.h"
#include "tools/showpack/check/content_check.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/description/fields.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/description/json_parse.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/description/stored_form.h"

namespace {

// A reference waits until the whole list is read, since an item may name a picture that comes
// later in the show.
struct PendingRef {
  ShowItem* item;
  const char* field;  // "picture" or "media"
  const Json* value;  // nullptr when the key is absent
  ItemContext context;
};

// The two flags record whether the description set these keys itself; where it did not, CheckFiles
// fills the value in from the file's content or its name.
struct PendingFile {
  ShowItem* item;
  const Json* value;  // nullptr when absent
  bool typeGiven, fileNameGiven;
  ItemContext context;
};

// Held back until indexes and file sizes are known: the stored forms are keyed by index, and
// checking a record takes the size of the item's embedded file.
struct PendingRaw {
  ShowItem* item;
  const Json* value;
  ItemContext context;
};

// A user list written out in the description. Its entries may be ids or positions of items further
// on, so it too waits for the complete list.
struct PendingUsers {
  ShowItem* item;
  const Json* value;
  ItemContext context;
};

// ReadTop is the way in and runs the other steps in order. The pending lists are filled while
// items are read and consumed afterwards, so one reader serves one description.
class DescriptionReader {
 public:
  DescriptionReader(ShowDescription& show, const std::string& baseDir) : show_(show), baseDir_(baseDir) {}
  void ReadTop(const Json& top);
  std::vector<Problem> errors;

 private:
  void ReadList(const Json& list, const std::string& where);
  void ReadItem(const Json& object, const std::string& where);
  void ReadLoop(const Json& object, const std::string& where, ItemContext& context);
  void TakeId(FieldReader& r, ShowItem* item);
  ShowItem* Append(ShowItem* item, const ItemContext& context);
  void Resolve();
  ShowItem* Lookup(const std::string& key, FieldReader& r, const char* field);
  void CheckFiles();
  void CheckStored();
  void ReadRaw();
  void ReadTopRaw(const Json& raw);
  // A strict show sends its warnings into the errors, so that they fail the read and also keep
  // CheckStored from running.
  std::vector<Problem>* Warnings() { return show_.strict ? &errors : &show_.warnings; }
  // A problem of the show as a whole (field "" for none).
  void Error(const std::string& field, const std::string& message) {
    Problem p;
    p.field = field;
    p.message = message;
    errors.push_back(p);
  }
  bool Needed(ShowItem* source);  // the users rule: is its data used by an enabled item?

  ShowDescription& show_;
  std::string baseDir_;
  // Runs parallel to the show's items: contexts_[i] describes item i, which CheckStored relies on
  // to report a difference at the right place.
  std::vector<ItemContext> contexts_;
  std::vector<PendingRef> refs_;
  std::vector<PendingFile> files_;
  std::vector<PendingUsers> users_;
  std::vector<PendingRaw> raws_;
  // Filled while items are read, so it is complete by the time Resolve looks anything up. It can
  // hold any kind of item, loop starts included.
  std::map<std::string, ShowItem*> ids_;
};

// The items, their contexts and their locations grow together here. An item added to the show by
// another way would shift the two side lists against it.
ShowItem* DescriptionReader::Append(ShowItem* item, const ItemContext& context) {
  show_.items.Add(item);
  contexts_.push_back(context);
  show_.locations.push_back(context.location);
  return item;
}

void DescriptionReader::TakeId(FieldReader& r, ShowItem* item) {
  const Json* id = r.Take("id");
  if (!id) return;
  if (!id->is_string() || id->get<std::string>().empty()) {
    r.Error("id", "must be a non-empty text that other items can refer to");
    return;
  }
  // emplace leaves the first owner in place: after a duplicate, the id still leads to the earlier
  // item and the later one gets the error.
  if (!ids_.emplace(id->get<std::string>(), item).second)
    r.Error("id", "the id " + id->dump() + " is already used by another item");
}

void DescriptionReader::ReadList(const Json& list, const std::string& where) {
  if (!list.is_array()) {
    Error("", where + ": must be a list of items ([ {\"kind\": ...}, ... ])");
    return;
  }
  // The path grows with the nesting: the first item inside a loop that is third in the show is
  // reported at items[2].items[0].
  for (size_t i = 0; i < list.size(); ++i) ReadItem(list[i], where + "[" + std::to_string(i) + "]");
}

void DescriptionReader::ReadItem(const Json& object, const std::string& where) {
  ItemContext context;
  // The position the item takes if it is appended. An item refused below takes none, so the next
  // one gets the same number.
  context.showIndex = show_.items.GetSize();
  context.location = where;
  context.kindName = "item";
  if (!object.is_object()) {
    errors.push_back(context.MakeProblem(Severity::kError, "", "must be an object such as {\"kind\": \"delay\", \"duration\": 1000}"));
    return;
  }
  // The name is picked out before anything can be refused, so that even an error about the kind
  // can say which item it means.
  auto nameIt = object.find("name");
  if (nameIt != object.end() && nameIt->is_string()) context.itemName = nameIt->get<std::string>();
  auto kindIt = object.find("kind");
  if (kindIt == object.end() || !kindIt->is_string()) {
    errors.push_back(context.MakeProblem(Severity::kError, "kind",
                                         (kindIt == object.end() ? "missing" : kindIt->dump() + " is not a text") +
                                             "; every item names its kind (\"picture\", \"show\", \"delay\", ...)"));
    return;
  }
  const std::string kind = kindIt->get<std::string>();
  context.kindName = kind;
  // A loop has to branch off here because it becomes two items with others between them, not one
  // item made from its kind.
  if (kind == "loop") return ReadLoop(object, where, context);

  ShowItem* item = NewItemOfKind(kind);
  if (!item) {
    const std::string hint = NearestName(kind, KindNames());
    std::string all;
    for (const std::string& k : KindNames()) all += (all.empty() ? "" : ", ") + k;
    errors.push_back(context.MakeProblem(Severity::kError, "kind",
                                         "unknown kind \"" + kind + "\"" + (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)") +
                                             "; the kinds are " + all));
    return;
  }
  Append(item, context);
  FieldReader r(object, contexts_.back(), errors, "", Warnings());
  // The reference holds because nothing more is appended before this method returns; another
  // Append could move the vector's storage. The pending entries take copies of it.
  const ItemContext& ctx = contexts_.back();
  r.Take("kind");
  TakeId(r, item);
  if (const Json* raw = r.Take("raw")) raws_.push_back({item, raw, ctx});
  // Starts with the kind's own fields, and each branch below adds the keys it takes. "file", for
  // instance, is added for a media item or an image but not for a text picture. Whatever is taken
  // without being added here would be refused at the end.
  std::vector<std::string> known = KnownFields(*item);
  known.insert(known.end(), {"kind", "id", "raw"});
  const int t = item->typeId;
  if (t == kShowPictureItem || t == kMovePictureItem || t == kHidePictureItem) {
    refs_.push_back({item, "picture", r.Take("picture"), ctx});
    known.push_back("picture");
  } else if (t == kPlayMediaItem || t == kStopMediaItem) {
    refs_.push_back({item, "media", r.Take("media"), ctx});
    known.push_back("media");
  } else if (item->HasUserList()) {
    // IsText is asked before ReadItemFields has run, so the answer comes from the kind the item
    // was made as, not from a field of the description.
    if (t == kMediaItem || !static_cast<PictureItem*>(item)->IsText()) {
      // Only the presence of "type" and "fileName" is noted here; their values are read with the
      // item's other fields further down.
      files_.push_back({item, r.Take("file"), object.contains("type"), object.contains("fileName"), ctx});
      known.push_back("file");
    }
    if (t == kPictureItem && !static_cast<PictureItem*>(item)->IsText()) {
      // Each image picture gets an entry, even when the description gives none of these keys.
      PrepareFields fields;
      ReadPrepareFields(r, fields);
      show_.prepare[item] = fields;
      known.insert(known.end(), std::begin(kPrepareFieldNames), std::end(kPrepareFieldNames));
    }
    if (const Json* u = r.Take("users")) users_.push_back({item, u, ctx});
    known.push_back("users");
  }
  ReadItemFields(r, *item);
  r.RejectUnknown(known);
}

// A nested loop: its start marker, the items inside, and its end marker with the passes.
void DescriptionReader::ReadLoop(const Json& object, const std::string& where, ItemContext& context) {
  // The markers take places in the show like other items: a loop around two items that starts at 5
  // has them at 6 and 7 and its end at 8.
  ShowItem* start = NewItemOfKind("loop-start");
  Append(start, context);
  FieldReader startReader(object, contexts_.back(), errors, "", Warnings());
  startReader.Take("kind");
  TakeId(startReader, start);
  ReadItemFields(startReader, *start);  // name, tag, disabled

  // The body is read between the two Append calls of the markers, which is what puts its items
  // between them. A loop without "items" gets an error but still its end marker, so the pair stays
  // complete.
  const Json* body = startReader.Take("items");
  if (!body) startReader.Error("items", "missing: a loop holds the list of items it repeats");
  else ReadList(*body, where + ".items");

  ItemContext endContext = context;
  // The copied context still holds the start marker's index; the body has moved the end on since,
  // so it is counted again.
  endContext.showIndex = show_.items.GetSize();
  endContext.location = where + " (its end)";
  LoopEndItem* end = static_cast<LoopEndItem*>(NewItemOfKind("loop-end"));
  Append(end, endContext);
  FieldReader endReader(object, contexts_.back(), errors, "", Warnings());
  endReader.Take("kind");
  // Taken and dropped: the id already names the start marker, and registering it again would
  // report a duplicate.
  endReader.Take("id");
  endReader.Take("items");
  ReadItemFields(endReader, *end);  // the same name, tag and disabled, and passes and forever
  // Only the end marker's reader refuses unknown keys. Both readers see the same object, so a
  // check in each would report one misspelt key twice.
  std::vector<std::string> known = KnownFields(*end);
  known.insert(known.end(), {"kind", "id", "items"});
  endReader.RejectUnknown(known);
}

// Reads the user lists, so it gives a true answer only after Resolve has built them. An enabled
// source counts as needed even without users; a disabled one needs at least one enabled user.
bool DescriptionReader::Needed(ShowItem* source) {
  if (!source->IsDisabled()) return true;
  ItemLinkList* users = source->Users();
  for (int i = 0; i < users->GetSize(); ++i)
    if (!users->ItemAt(i)->IsDisabled()) return true;
  return false;
}

// An id wins over a name: with one item of id "sky" and another named "sky", the key reaches the
// first. Ids are found on any kind of item, while names are searched among pictures and media
// only, so the caller still has to check the type. Returns nullptr after reporting the error.
ShowItem* DescriptionReader::Lookup(const std::string& key, FieldReader& r, const char* field) {
  auto id = ids_.find(key);
  if (id != ids_.end()) return id->second;
  std::vector<ShowItem*> named;
  std::vector<std::string> names;
  for (int i = 0; i < show_.items.GetSize(); ++i) {
    ShowItem* it = show_.items.ItemAt(i);
    if (!it->HasUserList()) continue;
    const std::string name = TextToUtf8(it->name.text);
    names.push_back(name);
    if (name == key) named.push_back(it);
  }
  // A name counts only when exactly one item bears it. Taking the first of several would tie the
  // reference to the order of the show.
  if (named.size() == 1) return named[0];
  if (named.empty()) {
    const std::string hint = NearestName(key, names);
    r.Error(field, std::string("there is no picture or media named \"") + key + "\"" +
                       (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
  } else {
    r.Error(field, std::to_string(named.size()) + " items are named \"" + key +
                       "\"; give the one you mean an \"id\" and refer to that");
  }
  return nullptr;
}

// Works in two passes whose order matters: first each reference sets its item's source, then the
// user lists that were not given are made from those sources.
void DescriptionReader::Resolve() {
  static const Json kEmpty = Json::object();
  for (PendingRef& ref : refs_) {
    FieldReader r(kEmpty, ref.context, errors, "", Warnings());
    const bool wantPicture = strcmp(ref.field, "picture") == 0;
    if (!ref.value) {
      // A disabled item may leave its reference out; it then simply has no source.
      if (!ref.item->IsDisabled())
        r.Error(ref.field, std::string("missing: name the ") + ref.field + " this item " +
                               (wantPicture ? "shows, moves or hides" : "starts or stops") +
                               " (or write null for none, which the runtime refuses to play)");
      continue;
    }
    // An explicit null means no source and is accepted even for an enabled item, unlike a missing
    // key.
    if (ref.value->is_null()) continue;
    if (!ref.value->is_string()) {
      r.Error(ref.field, ref.value->dump() + " is not a name: write the name or id of the " + ref.field);
      continue;
    }
    ShowItem* target = Lookup(ref.value->get<std::string>(), r, ref.field);
    if (!target) continue;
    // Lookup can return a loop or a delay by its id, or a media item where a picture is wanted, so
    // the type is compared before the source is set.
    const int wanted = wantPicture ? kPictureItem : kMediaItem;
    if (target->typeId != wanted) {
      // The saver loads any source for a disabled item, which it never prepares or plays.
      const bool disabled = ref.item->IsDisabled() != 0;
      const std::string why = ref.value->dump() + " is " +
                              (target->typeId == kMediaItem ? "a media item" :
                               target->typeId == kPictureItem ? "a picture" : std::string("a ") + KindName(*target)) +
                              " (item " + std::to_string(target->index) + "), not " +
                              (wantPicture ? "a picture" : "a media item");
      if (!disabled) {
        r.Error(ref.field, why);
        continue;
      }
      r.Warn(ref.field, why + " (the item is disabled, so the saver accepts it)");
    }
    ref.item->SetSource(target);
  }
  // User lists: given explicitly, or made from the references in show order.
  for (int i = 0; i < show_.items.GetSize(); ++i) {
    ShowItem* source = show_.items.ItemAt(i);
    if (!source->HasUserList()) continue;
    auto given = std::find_if(users_.begin(), users_.end(), [&](const PendingUsers& u) { return u.item == source; });
    // Only a missing "users" key leads here. An empty list in the description is taken as given
    // and leaves the item without users.
    if (given == users_.end()) {
      for (int j = 0; j < show_.items.GetSize(); ++j)
        if (SourceOf(*show_.items.ItemAt(j)) == source) source->AddUser(show_.items.ItemAt(j));
      continue;
    }
    FieldReader r(kEmpty, given->context, errors);
    if (!given->value->is_array()) {
      r.Error("users", "must be a list of item numbers (positions in the show) or ids");
      continue;
    }
    // Entries are not held against the references here. A list that would give an item another
    // source on loading shows up in CheckStored.
    for (const Json& u : *given->value) {
      // The range is tested in 64 bits before the cast to int, so 4294967297 is refused instead of
      // turning into item 1.
      if (u.is_number_integer() && u.get<int64_t>() >= 0 && u.get<int64_t>() < show_.items.GetSize()) {
        source->AddUser(show_.items.ItemAt((int)u.get<int64_t>()));
      } else if (u.is_string() && ids_.count(u.get<std::string>())) {
        source->AddUser(ids_[u.get<std::string>()]);
      } else {
        r.Error("users", u.dump() + " is neither an item number from 0 to " +
                             std::to_string(show_.items.GetSize() - 1) + " nor an item's id");
      }
    }
  }
}

// Checks each file and takes its size and first bytes, without loading the rest. Needs the user
// lists from Resolve, because Needed decides whether a missing or undecodable file is an error.
void DescriptionReader::CheckFiles() {
  static const Json kEmpty = Json::object();
  for (PendingFile& pf : files_) {
    FieldReader r(kEmpty, pf.context, errors, "", Warnings());
    const bool media = pf.item->typeId == kMediaItem;
    PictureItem* picture = media ? nullptr : static_cast<PictureItem*>(pf.item);
    if (!pf.value) {
      // A file may be left out when no enabled item needs the data, and also for a picture whose
      // origin is not its own data.
      const bool required = Needed(pf.item) && (media || picture->origin == kOriginOwnData);
      if (required)
        r.Error("file", std::string("missing: name the ") + (media ? "media" : "image") +
                            " file to embed (a path relative to the description), or write null for none");
      continue;
    }
    if (pf.value->is_null()) continue;
    if (!pf.value->is_string() || pf.value->get<std::string>().empty()) {
      r.Error("file", pf.value->dump() + " is not a file path");
      continue;
    }
    const std::string given = pf.value->get<std::string>();
    // Plain joining works because baseDir_ is either empty or ends in a separator: "shows/" and
    // "art/sky.png" give "shows/art/sky.png".
    const std::string path = IsAbsolutePath(given) ? given : baseDir_ + given;
    EmbeddedSource src;
    src.path = path;
    if (!RegularFileSize(path, src.size)) {
      r.Error("file", "file \"" + path + "\" not found");
      continue;
    }
    if (src.size == 0) {
      r.Error("file", "file \"" + path + "\" is empty");
      continue;
    }
    if (src.size > kMaxEmbeddedFile) {
      r.Error("file", "file \"" + path + "\" is larger than 4 GiB, more than a show can embed");
      continue;
    }
    // The head can come back empty although the size was not 0, for instance when the file is cut
    // short in between, so both are tested.
    if (!ReadFileHead(path, kContentHeadBytes, src.head) || src.head.empty()) {
      r.Error("file", "file \"" + path + "\" cannot be read");
      continue;
    }
    if (media) {
      MediaItem* m = static_cast<MediaItem*>(pf.item);
      if (pf.typeGiven) {
        // The saver loads any bytes as any type (its player fails later): a warning.
        const std::string why = CheckMediaHead(src.head, m->mediaType);
        if (!why.empty()) r.Warn("file", "file \"" + path + "\" " + why + ", as \"type\" says");
      } else {
        // A negative type means the head matched no known format. At version 4.5 that is an error
        // asking for "type"; at 1.5 the detector's answer is stored instead.
        const int32_t type = MediaTypeOfHead(src.head);
        if (type < 0 && !(show_.version >= 2.0f)) {  // the record's own test: a NaN version stores none
          // the version stores no type: the runtime takes the content's, as it does here
          m->mediaType = DetectMediaType(src.head.data(), (DWORD)src.head.size());
        } else if (type < 0) {
          r.Error("file", "file \"" + path +
                              "\" is none of WAV, AVI, MP3 or MIDI by its content; give its \"type\"");
          continue;
        }
        m->mediaType = type;
      }
    } else {
      // A picture that nothing enabled uses is never decoded by the saver: any bytes load.
      const std::string why = CheckImageHead(src.head);
      if (!why.empty() && Needed(pf.item)) {
        r.Error("file", "file \"" + path + "\" " + why);
        continue;
      }
      if (!why.empty()) r.Warn("file", "file \"" + path + "\" " + why + " (nothing enabled shows it)");
    }
    // From here pictures and media share the code; the references pick the matching field of
    // either class.
    CString& fileName = media ? static_cast<MediaItem*>(pf.item)->fileName : picture->fileName;
    // A "fileName" in the description is kept as read. Otherwise the last part of the path is
    // used, so "art/sky.png" is stored as "sky.png".
    if (!pf.fileNameGiven) {
      std::string problem;
      if (!Utf8ToText(BaseName(given), fileName, problem)) {
        r.Error("file", "the file's name cannot be stored in a show (it " + problem + "); give a \"fileName\"");
        continue;
      }
    }
    // The item's block holds just the head, not the whole file. Code that needs the real size must
    // take it from show_.sources. The copy has at least one byte, since empty heads were refused
    // above.
    DataBlock& block = media ? static_cast<MediaItem*>(pf.item)->data : picture->imageData;
    memcpy(block.Allocate((DWORD)src.head.size()), src.head.data(), src.head.size());
    // Comes last on purpose: an item that failed a check above has no entry here.
    show_.sources[pf.item] = src;
  }
}

// Writes the show as the runtime would get it (embedded files cut to their heads), reads it back
// and compares every field: a value that the chosen version does not store would be lost.
void DescriptionReader::CheckStored() {
  std::vector<BYTE> payload;
  ItemList back;
  try {
    payload = BuildPayload(show_.items, show_.version);
    CMemReadFile file(payload.data(), payload.size());
    CArchive ar(&file, CArchive::load);
    // Reads past the header in its stored order, a DWORD, the signature and the version, so that
    // the archive stands where ReadItems begins.
    ar.ReadDword();
    CString signature;
    ar.ReadCString(signature);
    float version;
    ar.Transfer(version);
    ReadItems(ar, back);
    // The items read back are numbered by position, because the source comparison below goes by
    // index.
    for (int i = 0; i < back.GetSize(); ++i) back.ItemAt(i)->index = i;
  } catch (const CException&) {
    Error("", "the show could not be written and read back (an internal error of showpack)");
    return;
  }
  const std::string v = FormatVersion(show_.version);
  for (int i = 0; i < show_.items.GetSize() && i < back.GetSize(); ++i) {
    ShowItem& item = *show_.items.ItemAt(i);
    const Json want = DescribeItemFields(item), got = DescribeItemFields(*back.ItemAt(i));
    static const Json kEmpty = Json::object();
    FieldReader r(kEmpty, contexts_[i], errors);
    // The keys of both sides are joined, so a field that only appears after loading is compared as
    // well as one that got lost.
    std::vector<std::string> keys;
    for (auto it = want.begin(); it != want.end(); ++it) keys.push_back(it.key());
    for (auto it = got.begin(); it != got.end(); ++it)
      if (!want.contains(it.key())) keys.push_back(it.key());
    for (const std::string& key : keys) {
      // A key missing on one side becomes null, so a missing field and one that is null count as
      // equal.
      const Json a = want.contains(key) ? want[key] : Json(), b = got.contains(key) ? got[key] : Json();
      if (a == b) continue;
      r.Error(key, "a show of version " + v + " cannot store " + (a.is_null() ? "this item's other settings" : a.dump()) +
                       " here; it would load as " + (b.is_null() ? "the default" : b.dump()) +
                       ". Leave the field out or choose a newer \"version\"");
    }
    // The two sources are different objects even when they match, so their positions are compared,
    // with -1 for none. They can differ because loading takes the links from the stored user
    // lists.
    ShowItem* s1 = SourceOf(item);
    ShowItem* s2 = SourceOf(*back.ItemAt(i));
    if ((s1 ? s1->index : -1) != (s2 ? s2->index : -1))
      r.Error(SourceOf(item) || item.typeId <= kHidePictureItem ? "picture" : "media",
              "the \"users\" lists make " +
                  (s2 ? "item " + std::to_string(s2->index) : std::string("nothing")) + " this item's source instead");
  }
}

void DescriptionReader::ReadTop(const Json& top) {
  if (!top.is_object()) {
    Error("", "a show description is an object: {\"version\": 4.5, \"items\": [...]}");
    return;
  }
  for (auto it = top.begin(); it != top.end(); ++it) {
    const std::string& key = it.key();
    // "comment" is let through and not read any further, so its value may be anything.
    if (key == "version" || key == "items" || key == "comment" || key == "pictures" || key == "raw") continue;
    const std::string hint = NearestName(key, {"version", "items", "pictures"});
    Error(key, "unknown" + (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)") +
                   "; a description has \"version\", \"items\" and \"pictures\"");
  }
  if (top.contains("pictures")) {
    static const ItemContext kShowLevel = {0, "show", "pictures", ""};
    const Json& p = top["pictures"];
    if (!p.is_object()) {
      Error("pictures", "the preparation defaults are an object such as {\"maxSize\": \"3840x2160\"}");
    } else {
      // Problems go to a list of their own first, so that the item details can be taken off before
      // they join the others.
      std::vector<Problem> found;
      FieldReader r(p, kShowLevel, found, "pictures.");
      ReadPrepareFields(r, show_.pictureDefaults);
      r.RejectUnknown({std::begin(kPrepareFieldNames), std::end(kPrepareFieldNames)});
      // these belong to no item: the field's name says where they are
      for (Problem& e : found) {
        e.item.clear();
        e.itemText.clear();
        errors.push_back(e);
      }
    }
  }
  if (top.contains("version")) {
    const Json& v = top["version"];
    const double d = v.is_number() ? v.get<double>() : -1;
    const float f = (float)d;
    // The limits are tested on the float, since that is what gets stored. A number such as -1e39
    // turns into minus infinity, which passes the upper bound and is caught by isfinite.
    if (!v.is_number() || (double)f > kNewestShowVersionBound || !std::isfinite(f)) {
      Error("version", v.dump() + " is not a show version the runtime reads (a number from 0 to 4.5)");
    } else {
      // A negative version is kept, not refused: -1 is stored with a warning, which a strict show
      // counts as an error.
      if (d < 0) {
        Problem p;
        p.severity = show_.strict ? Severity::kError : Severity::kWarning;
        p.field = "version";
        p.message = v.dump() + " is below every version (0 to 4.5); stored as it is";
        Warnings()->push_back(p);
      }
      show_.version = f;
    }
  }
  // "versionBits" among the raw fields replaces the version just read, so this has to come after
  // "version" and before SetShowVersion passes the final value on.
  if (top.contains("raw")) ReadTopRaw(top["raw"]);
  SetShowVersion(show_.version);
  if (!top.contains("items")) Error("items", "missing: the list of the show's items");
  else ReadList(top["items"], "items");
  // Indexes are given once the list is complete. The messages of Resolve, the comparison in
  // CheckStored and the raw forms all go by them.
  for (int i = 0; i < show_.items.GetSize(); ++i) show_.items.ItemAt(i)->index = i;
  // The order is fixed: Resolve builds the user lists that CheckFiles asks through Needed, and
  // CheckFiles records the sizes that ReadRaw checks records against.
  Resolve();
  CheckFiles();
  ReadRaw();
  // A strict show's warnings count as errors here too. With any error the list may lack items or
  // sources, so comparing it would say little.
  if (errors.empty()) CheckStored();
}

// The show's own "raw" fields, as dump writes them.
void DescriptionReader::ReadTopRaw(const Json& raw) {
  // Names the field from the top of the description, as in "raw.reserved", or plain "raw" when the
  // value as a whole is wrong.
  auto error = [&](const std::string& field, const std::string& message) {
    Error("raw" + (field.empty() ? "" : "." + field), message);
  };
  if (!raw.is_object()) return error("", "must be an object, as dump writes it");
  for (auto it = raw.begin(); it != raw.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "reserved") {
      if (v.is_number_unsigned() && v.get<uint64_t>() <= 0xFFFFFFFFu) show_.form.reserved = (DWORD)v.get<uint64_t>();
      else error(key, v.dump() + " is not a whole number from 0 to 4294967295");
    } else if (key == "signature") {
      // The signature in a longer string form, as its bytes: they must still say the signature.
      std::vector<BYTE> b;
      if (!v.is_string() || !ParseHex(v.get<std::string>(), b) || !IsSignatureForm(b))
        error(key, v.dump() + " is not the show signature in one of the string forms, as hex bytes");
      else
        show_.form.signature = b;
    } else if (key == "itemCount") {
      // The lower bound keeps the cast to 32 bits exact.
      if (v.is_number_integer() && v.get<int64_t>() <= 0 && v.get<int64_t>() >= INT32_MIN)
        show_.form.emptyItemCount = (int32_t)v.get<int64_t>();
      else error(key, v.dump() + " is not the count of a show without items (0 or a negative whole number)");
    } else if (key == "versionBits") {
      std::vector<BYTE> b;
      // compare gives non-zero for a text shorter than two characters, so substr(2) is reached
      // only when there is a prefix to cut off.
      if (!v.is_string() || v.get<std::string>().compare(0, 2, "0x") != 0 ||
          !ParseHex(v.get<std::string>().substr(2), b) || b.size() != 4) {
        error(key, v.dump() + " is not a float's 32 bits such as \"0x7FC00000\"");
      } else {
        // The first byte is the highest: "0x40900000" gives the bits of 4.5. Copying the bits
        // keeps the exact pattern, including NaNs, which a JSON number cannot express.
        const uint32_t u = (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
        memcpy(&show_.version, &u, 4);
      }
    } else if (key == "trailer") {
      uint64_t size = 0;
      if (!v.is_string() || v.get<std::string>().empty()) {
        error(key, v.dump() + " is not a file path");
        continue;
      }
      const std::string given = v.get<std::string>();
      const std::string path = IsAbsolutePath(given) ? given : baseDir_ + given;
      show_.trailerPath = path;
      // The tests run from left to right: the size is known and held to 1 GiB before it decides
      // how much is read. The last one catches a file that gave fewer bytes than its size
      // promised.
      if (!RegularFileSize(path, size) || size > (1u << 30) || !ReadFileHead(path, (size_t)size, show_.form.trailer) ||
          show_.form.trailer.size() != size)
        error(key, "file \"" + path + "\" cannot be read");
    } else {
      error(key, "unknown; dump writes \"reserved\", \"signature\", \"itemCount\", \"versionBits\" and \"trailer\"");
    }
  }
}

// An item's "raw" fields: its record as the show stored it, kept only while it says what the
// item's fields say, and the stored count of an empty user list.
void DescriptionReader::ReadRaw() {
  for (PendingRaw& pr : raws_) {
    FieldReader r(*pr.value, pr.context, errors, "raw.", Warnings());
    if (!pr.value->is_object()) {
      // A separate reader without the "raw." prefix, so that the error names the field "raw" and
      // not "raw.raw".
      FieldReader(Json::object(), pr.context, errors).Error("raw", "must be an object, as dump writes it");
      continue;
    }
    const int index = pr.item->index;
    int32_t count = 0;
    // contains tells a count that was written down from the 0 that count starts with.
    if (r.Int("userCount", count, INT32_MIN, -1) && pr.value->contains("userCount")) {
      if (!pr.item->HasUserList()) r.Error("userCount", "only a picture or media item has a user list");
      else if (count >= 0) r.Error("userCount", "is kept only as the negative count of an empty list");
      else show_.form.emptyUserCounts[index] = count;
    }
    if (const Json* record = r.Take("record")) {
      std::vector<BYTE> bytes;
      if (!record->is_string() || !ParseHex(record->get<std::string>(), bytes)) {
        r.Error("record", "must be the record's bytes in hexadecimal, as dump writes them");
      } else {
        // The item holds only the head of its file, so the full size comes from the sources; it is
        // 0 for an item without an embedded file.
        auto src = show_.sources.find(pr.item);
        const uint64_t dataSize = src == show_.sources.end() ? 0 : src->second.size;
        const std::string why = CheckRawRecord(*pr.item, bytes, dataSize);
        if (why.empty())
          show_.form.records[index] = bytes;
        else
          r.Warn("record", "no longer agrees with the item (" + why + "); the item is written from its fields");
      }
    }
    r.RejectUnknown({"record", "userCount"});
  }
}

}  // namespace

void ReadDescription(const std::string& path, ShowDescription& show) {
  FILE* in = OpenForReading(path);
  // Relies on Fail not returning, since a null stream would otherwise reach fread. errno is read
  // before any other file call can change it.
  if (!in) Fail(kExitInvalidShow, path + ": cannot read the show description" + (errno == EINVAL ? " (not a regular file)" : ""));
  std::string text;
  // Reading stops with the first chunk that passes kMaxDescriptionBytes, so an oversized file adds
  // at most 65536 bytes beyond the limit to the text.
  char buffer[1 << 16];
  size_t got;
  while (text.size() <= kMaxDescriptionBytes && (got = fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
  // Asked before fclose, after which the stream may no longer be used. fread returns 0 both at the
  // end and on an error, and only this tells them apart.
  const bool failed = ferror(in) != 0;
  fclose(in);
  if (failed) Fail(kExitInvalidShow, path + ": cannot read the show description");
  ReadDescriptionText(text, path, show);  // a text past the limit fails there
}

// Without a folder of its own, the description's files are looked up beside the description.
void ReadDescriptionText(const std::string& text, const std::string& path, ShowDescription& show) {
  ReadDescriptionText(text, path, DirName(path), show);
}

// path only labels the show and its problems, while folder is where relative file names start.
// They may differ, as for a text that was not read from that folder.
void ReadDescriptionText(const std::string& text, const std::string& path, const std::string& folder,
                         ShowDescription& show) {
  show.file = path;
  // Must live until ReadTop returns, because the pending entries point to values of the
  // description instead of copying them.
  const Json top = ParseDescriptionJson(text, path);
  // An empty folder stays empty: adding a slash would turn "a.png" into "/a.png", at the root.
  // "shows" becomes "shows/".
  DescriptionReader reader(show, folder.empty() || folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/");
  reader.ReadTop(top);
  // Done before the early return, so the warnings of a description that reads well carry its path
  // too.
  for (Problem& w : show.warnings) w.file = path;
  if (reader.errors.empty()) return;
  // Sets the severity as well, since a strict show's warnings arrive in this list still marked as
  // warnings.
  for (Problem& e : reader.errors) e.file = path, e.severity = Severity::kError;
  FailWith(kExitInvalidShow, reader.errors);
}
