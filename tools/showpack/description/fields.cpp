/*
 * Maps the fields of each item kind between a JSON description and the show model, in both
 * directions, from one set of tables. A table row ties a JSON key to a member, an ItemPart joins a
 * table with the place its object has in an item, and Kinds() lists the parts of each kind.
 * ReadItemFields runs those parts over an item and leaves members whose keys are absent as they
 * were; DescribeItemFields runs the same parts with a fresh item to compare against. The order of
 * parts matters where one works on what earlier ones read or wrote, as AmpersandPart does.
 */
#include "tools/showpack/description/fields.h"

#include <string.h>

#include <memory>

#include "show/control_items.h"
#include "show/display_items.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "picture/typewriter.h"
#include "show/show_version.h"
#include "tools/showpack/description/names.h"

namespace {

// As a range these two mean "no usual range": a number that fits in 32 bits at all lies inside it,
// so it is stored without a warning.
const int64_t kMin = INT32_MIN, kMax = INT32_MAX;

// The three kinds share int32_t storage; the kind decides how a value is read and in what form it
// is written.
enum FieldKind { kInt, kBool, kEnum };

// One row for a 32-bit member of T. The pointer to member lets the same table serve any T object,
// wherever it lies in an item. names is set for kEnum rows and null for the others, so test the
// kind before using it.
template <class T>
struct IntField {
  const char* name;
  FieldKind kind;
  int32_t T::*member;
  const NameTable* names;
  int64_t low, high;
};

template <class T>
struct ColourField {
  const char* name;
  COLORREF T::*member;
};

#define INT(T, json, member, low, high) {json, kInt, &T::member, nullptr, low, high}
// The range here only fills the row: ReadInts passes no limits to Bool, which takes any 32-bit
// number besides true and false.
#define BOOL(T, json, member) {json, kBool, &T::member, nullptr, kMin, kMax}
#define ENUM(T, json, member, table, low, high) {json, kEnum, &T::member, &table, low, high}

// Used for the display kinds and for lines alike, so a row added here appears in both. An effect
// of 90 lies outside 0 to 87 and is stored with a warning.
const IntField<PlacementProperty> kPlacementFields[] = {
    ENUM(PlacementProperty, "effect", effectId, kEffects, 0, 87),
    INT(PlacementProperty, "effectSpeed", effectSpeed, kMin, kMax),
    INT(PlacementProperty, "stepX", stepX, kMin, kMax),
    INT(PlacementProperty, "stepY", stepY, kMin, kMax),
    INT(PlacementProperty, "moveSpeed", moveSpeed, kMin, kMax),
    BOOL(PlacementProperty, "horizontal", horizontal),
    BOOL(PlacementProperty, "freePath", freePath),
    INT(PlacementProperty, "stopX", stopX, kMin, kMax),
    INT(PlacementProperty, "stopY", stopY, kMin, kMax),
    ENUM(PlacementProperty, "stopXTest", stopXTest, kStopTests, kMin, kMax),
    ENUM(PlacementProperty, "stopYTest", stopYTest, kStopTests, kMin, kMax),
    BOOL(PlacementProperty, "stopWhenBoth", stopWhenBoth),
    BOOL(PlacementProperty, "lineByLine", lineByLine),
    INT(PlacementProperty, "lineDelay", lineDelay, kMin, kMax),
    BOOL(PlacementProperty, "repaintFromScreen", repaintFromScreen),
    BOOL(PlacementProperty, "saveBackground", saveBackground),
};

// The four edges: a stored position and the mode that may replace it when the item plays.
struct EdgeField {
  // WriteEdges looks at the last letter of this name to tell a vertical edge from a horizontal
  // one, so it has to end in X or Y.
  const char* name;
  int32_t PlacementProperty::*value;
  int32_t PlacementProperty::*mode;
};
const EdgeField kEdges[] = {
    {"startX", &PlacementProperty::startX, &PlacementProperty::startXMode},
    {"startY", &PlacementProperty::startY, &PlacementProperty::startYMode},
    {"endX", &PlacementProperty::endX, &PlacementProperty::endXMode},
    {"endY", &PlacementProperty::endY, &PlacementProperty::endYMode},
};

const ColourField<ColourProperty> kColourColour[] = {{"colour", &ColourProperty::colour}};
const IntField<ColourProperty> kColourFields[] = {
    BOOL(ColourProperty, "randomColour", randomColour),
    BOOL(ColourProperty, "useScreenColour", useScreenColour),
    INT(ColourProperty, "rasterMode", rasterMode, kMin, kMax),
};

const IntField<ShowItem> kCommonFields[] = {
    INT(ShowItem, "tag", tag, kMin, kMax),
    BOOL(ShowItem, "disabled", disabled),
};

const IntField<PictureItem> kPictureFields[] = {
    ENUM(PictureItem, "origin", origin, kOrigins, 1, 3),
    INT(PictureItem, "displayWidth", displayWidth, 0, kMax),
    INT(PictureItem, "displayHeight", displayHeight, 0, kMax),
    BOOL(PictureItem, "fitToScreen", fitToScreen),
    BOOL(PictureItem, "keepAspect", keepAspect),
    BOOL(PictureItem, "opaqueText", opaqueText),
};
// SourceKindPart is declared for a table of exactly one row, as MediaTypePart is for kMediaFields.
// A second row in either needs the 1 in that class changed too, or the code does not compile.
const IntField<PictureItem> kImageFields[] = {INT(PictureItem, "sourceKind", sourceKind, kMin, kMax)};
const IntField<PictureItem> kTextFields[] = {ENUM(PictureItem, "textAlign", textAlign, kTextAligns, 0, 2)};
const ColourField<PictureItem> kTextColours[] = {{"textColour", &PictureItem::textColour},
                                                 {"backColour", &PictureItem::backColour}};

const IntField<DelayProperty> kDelayFields[] = {
    INT(DelayProperty, "duration", duration, 0, kMax),
    BOOL(DelayProperty, "randomDuration", randomDuration),
};
const IntField<LoopProperty> kLoopFields[] = {
    INT(LoopProperty, "passes", passes, kMin, kMax),
    BOOL(LoopProperty, "forever", forever),
};
const IntField<PlaybackProperty> kPlaybackFields[] = {
    INT(PlaybackProperty, "passes", passes, kMin, kMax),
    BOOL(PlaybackProperty, "forever", forever),
    BOOL(PlaybackProperty, "waitUntilDone", waitUntilDone),
    BOOL(PlaybackProperty, "repeat", repeat),
    INT(PlaybackProperty, "videoX", videoX, kMin, kMax),
    INT(PlaybackProperty, "videoY", videoY, kMin, kMax),
};
const IntField<LineItem> kLineFields[] = {
    ENUM(LineItem, "penStyle", penStyle, kPenStyles, 0, 8),
    INT(LineItem, "penWidth", penWidth, 0, kMax),
};
const IntField<MediaItem> kMediaFields[] = {ENUM(MediaItem, "type", mediaType, kMediaTypes, kMin, kMax)};
const IntField<LinkItem> kLinkFields[] = {
    ENUM(LinkItem, "linkKey", linkKey, kLinkKeys, -1, 3),
    BOOL(LinkItem, "clearLink", clearLink),
};

// The array is taken by reference so that its length N is deduced and the loop cannot run past the
// table.
template <class T, size_t N>
void ReadInts(FieldReader& r, T& obj, const IntField<T> (&fields)[N]) {
  for (const IntField<T>& f : fields) {
    if (f.kind == kBool) r.Bool(f.name, obj.*f.member);
    else if (f.kind == kEnum) r.Enum(f.name, obj.*f.member, *f.names, f.low, f.high);
    else r.Int(f.name, obj.*f.member, f.low, f.high);
  }
}

// Writes the members that differ from def, the new item of the same kind. What is left out comes
// back on reading because the reader leaves absent fields at the new item's values.
template <class T, size_t N>
void WriteInts(Json& j, const T& obj, const T& def, const IntField<T> (&fields)[N]) {
  for (const IntField<T>& f : fields) {
    const int32_t v = obj.*f.member;
    if (v == def.*f.member) continue;
    const char* name = f.kind == kEnum ? f.names->NameOf(v) : nullptr;
    // A flag that holds neither 0 nor 1 is written as its number: 2 becomes 2, not true, and Bool
    // reads that number back unchanged.
    if (f.kind == kBool && (v == 0 || v == 1)) j[f.name] = v == 1;
    else if (name) j[f.name] = name;
    else j[f.name] = v;
  }
}

template <class T, size_t N>
void ReadColours(FieldReader& r, T& obj, const ColourField<T> (&fields)[N]) {
  for (const ColourField<T>& f : fields) r.Colour(f.name, obj.*f.member);
}

// "#rrggbb" has room for three bytes only. A value with anything in the top byte is written as a
// plain number, such as 16777216 for 0x01000000, which FieldReader::Colour accepts as well.
Json ColourJson(COLORREF c) { return c <= 0xFFFFFF ? Json(FormatColour(c)) : Json((uint32_t)c); }

template <class T, size_t N>
void WriteColours(Json& j, const T& obj, const T& def, const ColourField<T> (&fields)[N]) {
  for (const ColourField<T>& f : fields)
    if (obj.*f.member != def.*f.member) j[f.name] = ColourJson(obj.*f.member);
}

// Works for any table whose rows have a name, so integer, colour and edge tables share it.
template <class T, size_t N>
void AddNames(std::vector<std::string>& out, const T (&fields)[N]) {
  for (const T& f : fields) out.push_back(f.name);
}

// An edge is a number (a stored position), a mode name, or {"mode": ..., "value": ...}.
void ReadEdges(FieldReader& r, PlacementProperty& p) {
  for (const EdgeField& e : kEdges) {
    const Json* v = r.Take(e.name);
    if (!v) continue;
    const Json* modeJson = nullptr;
    const Json* valueJson = nullptr;
    if (v->is_number()) {
      valueJson = v;
      // A bare number means exactly that position, so the mode must be reset; a mode left from the
      // new item could otherwise replace the position when the item plays. "startX": 40 gives
      // value 40 and kModeStored.
      p.*e.mode = kModeStored;
    } else if (v->is_string()) {
      modeJson = v;
    } else if (v->is_object()) {
      // The object form is read without a nested FieldReader, so its unknown keys are reported
      // here.
      for (auto it = v->begin(); it != v->end(); ++it)
        if (it.key() != "mode" && it.key() != "value")
          r.Error(std::string(e.name) + "." + it.key(), "unknown field; an edge has \"mode\" and \"value\"");
      if (v->contains("mode")) modeJson = &(*v)["mode"];
      if (v->contains("value")) valueJson = &(*v)["value"];
    } else {
      r.Error(e.name, "must be a position (a number), a placement mode (" + kPlacementModes.List() +
                          ") or {\"mode\": ..., \"value\": ...}");
      continue;
    }
    // Mode and value are checked separately, so one edge can report both as wrong. Whichever is
    // absent or wrong keeps what the item already held.
    if (modeJson) {
      int32_t mode;
      if (modeJson->is_string() && kPlacementModes.Find(modeJson->get<std::string>(), mode))
        p.*e.mode = mode;
      else if (modeJson->is_number_integer() && modeJson->get<int64_t>() >= kMin && modeJson->get<int64_t>() <= kMax)
        p.*e.mode = (int32_t)modeJson->get<int64_t>();
      else
        r.Error(e.name, "unknown placement mode " + modeJson->dump() + "; use one of " + kPlacementModes.List());
    }
    if (valueJson) {
      if (valueJson->is_number_integer() && valueJson->get<int64_t>() >= kMin && valueJson->get<int64_t>() <= kMax)
        p.*e.value = (int32_t)valueJson->get<int64_t>();
      else
        r.Error(e.name, "the position " + valueJson->dump() + " is not a whole 32-bit number");
    }
  }
}

// An edge is left out when its position and its mode both equal the new item's. A difference in
// either one is enough to write it.
void WriteEdges(Json& j, const PlacementProperty& p, const PlacementProperty& def) {
  for (const EdgeField& e : kEdges) {
    const int32_t value = p.*e.value, mode = p.*e.mode;
    if (value == def.*e.value && mode == def.*e.mode) continue;
    // The same two modes serve both axes, so the wording depends on the edge: kModeLeftTop is
    // written "top" for startY, but by its name in the table for startX.
    const bool vertical = e.name[strlen(e.name) - 1] == 'Y';
    const char* name = vertical && mode == kModeLeftTop       ? "top"
                       : vertical && mode == kModeRightBottom ? "bottom"
                                                              : kPlacementModes.NameOf(mode);
    Json modeJson = name ? Json(name) : Json(mode);
    // The stored mode needs no mention, since a bare number reads back as that position together
    // with kModeStored.
    if (mode == kModeStored) j[e.name] = value;
    else if (value == 0) j[e.name] = modeJson;
    else j[e.name] = Json{{"mode", modeJson}, {"value", value}};
  }
}

// The font block as {"face", "height", "weight", "italic", ...}; every LOGFONTA member is there.
struct LongMember {
  const char* name;
  LONG LOGFONTA::*member;
};
struct ByteMember {
  const char* name;
  BYTE LOGFONTA::*member;
  // Marks members that are written as true or false when they hold 0 or 1. Reading makes no such
  // difference: ByteField takes both forms for all these members.
  bool flag;
};
const LongMember kFontLongs[] = {{"height", &LOGFONTA::lfHeight},
                                 {"width", &LOGFONTA::lfWidth},
                                 {"escapement", &LOGFONTA::lfEscapement},
                                 {"orientation", &LOGFONTA::lfOrientation},
                                 {"weight", &LOGFONTA::lfWeight}};
const ByteMember kFontBytes[] = {{"italic", &LOGFONTA::lfItalic, true},
                                 {"underline", &LOGFONTA::lfUnderline, true},
                                 {"strikeOut", &LOGFONTA::lfStrikeOut, true},
                                 {"charSet", &LOGFONTA::lfCharSet, false},
                                 {"outPrecision", &LOGFONTA::lfOutPrecision, false},
                                 {"clipPrecision", &LOGFONTA::lfClipPrecision, false},
                                 {"quality", &LOGFONTA::lfQuality, false},
                                 {"pitchAndFamily", &LOGFONTA::lfPitchAndFamily, false}};

// Changes the font in place: members the object does not name keep their values. The object has
// its own reader, because the outer one sees no deeper than the key "font".
void ReadFont(FieldReader& outer, LOGFONTA& font) {
  const Json* v = outer.Take("font");
  if (!v) return;
  if (!v->is_object()) {
    outer.Error("font", "must be an object such as {\"face\": \"Arial\", \"height\": -24, \"weight\": \"bold\"}");
    return;
  }
  FieldReader r = outer.Nested(*v, "font");
  CString face;
  // Text returns true for an absent key too, so without the contains test a font object with no
  // "face" would wipe the face name. The limit of 31 leaves room for the closing NUL in the
  // 32-byte field.
  if (v->contains("face") && r.Text("face", face, 31)) {
    if (face.IsWide()) {
      r.Error("face", "a font's face name is stored in Windows-1252 characters; name the face as Windows "
                      "lists it in English (\"MS Gothic\", \"Arial\")");
    } else {
      // The whole field is cleared first. This supplies the NUL and removes the tail of a longer
      // old name, which FontJson would see as a difference because it compares all the bytes.
      memset(font.lfFaceName, 0, sizeof font.lfFaceName);
      memcpy(font.lfFaceName, face.c_str(), face.GetLength());
    }
  }
  for (const LongMember& m : kFontLongs) {
    // The readers take an int32_t, which LONG is not, so the value goes through a copy. If reading
    // fails the copy is unchanged, and storing it back does no harm.
    int32_t value = (int32_t)(font.*m.member);
    // The weight alone has names, so it is picked out by its member pointer: "bold" and a number
    // both work, and 1200 is stored with a warning.
    if (m.member == &LOGFONTA::lfWeight) r.Enum(m.name, value, kFontWeights, 0, 1000);
    else r.Int(m.name, value, kMin, kMax);
    font.*m.member = value;
  }
  for (const ByteMember& m : kFontBytes) r.ByteField(m.name, font.*m.member);
  std::vector<std::string> known{"face"};
  for (const LongMember& m : kFontLongs) known.push_back(m.name);
  for (const ByteMember& m : kFontBytes) known.push_back(m.name);
  // Runs after the reads above, which mark their keys as taken. The known names serve for the
  // hints, so a field added to the font needs to be in them too.
  r.RejectUnknown(known);
}

// Compares with DefaultPictureFont, not with a fresh item. If nothing differs, the result is a
// null Json, which counts as empty, and FontPart then writes no "font" at all.
Json FontJson(const LOGFONTA& font) {
  const LOGFONTA def = DefaultPictureFont();
  Json j;
  if (memcmp(font.lfFaceName, def.lfFaceName, sizeof def.lfFaceName) != 0)
    // A face name fills at most 31 bytes before its NUL; a 32nd byte (no NUL at all) is kept by the
    // item's raw record.
    j["face"] = AnsiToUtf8(std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName - 1)));
  for (const LongMember& m : kFontLongs) {
    const int32_t value = (int32_t)(font.*m.member);
    if (value == (int32_t)(def.*m.member)) continue;
    const char* name = m.member == &LOGFONTA::lfWeight ? kFontWeights.NameOf(value) : nullptr;
    if (name) j[m.name] = name;
    else j[m.name] = value;
  }
  for (const ByteMember& m : kFontBytes) {
    const BYTE value = font.*m.member;
    if (value == def.*m.member) continue;
    // The flag members become true or false here, while a character set of 1 stays the number 1.
    if (m.flag && value <= 1) j[m.name] = value == 1;
    else j[m.name] = value;
  }
  return j;
}


// One part of an item kind's record as JSON: how a description's fields are read into it, how
// dump writes it (what differs from a new item of the kind), and the field names it knows. Each
// kind is its list of parts (Kinds() below), which reading, writing and the known names all go by.
class ItemPart {
 public:
  virtual ~ItemPart() = default;
  virtual void Read(FieldReader& r, ShowItem& item) const = 0;
  // Both items must be of the kind the part belongs to, since the same accessor casts them both.
  // fresh is a new item of that kind and supplies the values that may be left out.
  virtual void Write(Json& j, const ShowItem& item, const ShowItem& fresh) const = 0;
  virtual void Names(std::vector<std::string>& out) const = 0;
};

// Where a part's object lies in an item of its kind.
template <class T>
using Where = T& (*)(ShowItem&);
template <class T>
const T& At(Where<T> where, const ShowItem& item) {
  // The accessors take a non-const item so that reading can use them as well. Casting const away
  // is sound here as they merely return a reference, which is const again on the way out.
  return where(const_cast<ShowItem&>(item));
}

// Joins a field table with the accessor that finds its object in an item. This is how one
// placement table serves DisplayItem and LineItem, which keep their placement in different spots.
template <class T, size_t N>
class IntsPart : public ItemPart {
 public:
  IntsPart(Where<T> where, const IntField<T> (&fields)[N]) : where_(where), fields_(fields) {}
  void Read(FieldReader& r, ShowItem& item) const override { ReadInts(r, where_(item), fields_); }
  void Write(Json& j, const ShowItem& item, const ShowItem& fresh) const override {
    WriteInts(j, At(where_, item), At(where_, fresh), fields_);
  }
  void Names(std::vector<std::string>& out) const override { AddNames(out, fields_); }

 protected:
  Where<T> where_;
  // A reference to the table, not a copy, so the table must live as long as the part. The constant
  // arrays above do.
  const IntField<T> (&fields_)[N];
};
// A function, so that N is deduced from the table; naming the class directly would mean writing
// the row count by hand.
template <class T, size_t N>
IntsPart<T, N> Ints(Where<T> where, const IntField<T> (&fields)[N]) {
  return IntsPart<T, N>(where, fields);
}

template <class T, size_t N>
class ColoursPart : public ItemPart {
 public:
  ColoursPart(Where<T> where, const ColourField<T> (&fields)[N]) : where_(where), fields_(fields) {}
  void Read(FieldReader& r, ShowItem& item) const override { ReadColours(r, where_(item), fields_); }
  void Write(Json& j, const ShowItem& item, const ShowItem& fresh) const override {
    WriteColours(j, At(where_, item), At(where_, fresh), fields_);
  }
  void Names(std::vector<std::string>& out) const override { AddNames(out, fields_); }

 private:
  Where<T> where_;
  const ColourField<T> (&fields_)[N];
};
template <class T, size_t N>
ColoursPart<T, N> Colours(Where<T> where, const ColourField<T> (&fields)[N]) {
  return ColoursPart<T, N>(where, fields);
}

class EdgesPart : public ItemPart {
 public:
  explicit EdgesPart(Where<PlacementProperty> where) : where_(where) {}
  void Read(FieldReader& r, ShowItem& item) const override { ReadEdges(r, where_(item)); }
  void Write(Json& j, const ShowItem& item, const ShowItem& fresh) const override {
    WriteEdges(j, At(where_, item), At(where_, fresh));
  }
  void Names(std::vector<std::string>& out) const override { AddNames(out, kEdges); }

 private:
  Where<PlacementProperty> where_;
};

// A text: written when it is not empty, or (changedOnly) when it is not the new item's.
class TextPart : public ItemPart {
 public:
  TextPart(const char* key, Where<CString> where, bool changedOnly = false)
      : key_(key), where_(where), changedOnly_(changedOnly) {}
  void Read(FieldReader& r, ShowItem& item) const override { r.Text(key_, where_(item)); }
  void Write(Json& j, const ShowItem& item, const ShowItem& fresh) const override {
    const CString& text = At(where_, item);
    // With changedOnly, a text that was emptied is written as "" if a new item has one, because
    // leaving it out would bring the new item's text back on reading. Without it, an empty text is
    // simply omitted.
    if (changedOnly_ ? text != At(where_, fresh) : text.GetLength() != 0) j[key_] = TextJson(text);
  }
  void Names(std::vector<std::string>& out) const override { out.push_back(key_); }

 private:
  const char* key_;
  Where<CString> where_;
  bool changedOnly_;
};

class FontPart : public ItemPart {
 public:
  // The cast is unchecked and relies on this part being listed for the "text" kind alone, whose
  // items are PictureItems.
  void Read(FieldReader& r, ShowItem& item) const override { ReadFont(r, static_cast<PictureItem&>(item).font); }
  void Write(Json& j, const ShowItem& item, const ShowItem&) const override {
    Json font = FontJson(static_cast<const PictureItem&>(item).font);
    if (!font.empty()) j["font"] = font;
  }
  void Names(std::vector<std::string>& out) const override { out.push_back("font"); }
};

// '&' is a character in every text showpack makes, never the mnemonic prefix of the runtime's text
// drawing: a version that stores the alignment stores it with the no-prefix flag (a text without
// '&' keeps its bytes), an older one stores each '&' doubled, which the runtime draws as one.
bool HasAmpersand(const CString& text) {
  for (size_t i = 0; i < text.GetLength(); ++i)
    if (text.UnitAt(i) == '&') return true;
  return false;
}

// With doubled true, "R&B" becomes "R&&B". With false, a pair becomes one and a single '&' stays:
// "R&&B" gives "R&B", and "&&&" gives "&&".
CString AmpersandsDoubled(const CString& text, bool doubled) {
  std::vector<WORD> units;
  for (size_t i = 0; i < text.GetLength(); ++i) {
    const WORD c = text.UnitAt(i);
    units.push_back(c);
    if (c != '&') continue;
    if (doubled) units.push_back('&');
    else if (i + 1 < text.GetLength() && text.UnitAt(i + 1) == '&') ++i;
  }
  // The result stays wide or narrow as the text was: wide text is rebuilt from its 16-bit units,
  // other text from single bytes.
  if (text.IsWide()) return CString::FromUnits(units.data(), units.size());
  std::string bytes(units.begin(), units.end());
  return CString(bytes.data(), bytes.size());
}

// After the text and its alignment: stores them so ('&' as a character), and describes them as the
// author wrote them (the inverse). A lone '&' of a show made elsewhere stays, and the item's raw
// record keeps what its fields cannot say.
class AmpersandPart : public ItemPart {
 public:
  void Read(FieldReader&, ShowItem& item) const override {
    PictureItem& p = static_cast<PictureItem&>(item);
    // Has to follow the text and alignment parts: the text must be there to be searched, and
    // reading "textAlign" later would overwrite the flag. The show version must be set by then, as
    // it selects the form. A second run on an older version would double the characters again.
    if (!HasAmpersand(p.text)) return;
    if (ShowVersion() > 4.31f) p.textAlign |= kNoPrefixFormat;
    else p.text = AmpersandsDoubled(p.text, true);
  }
  void Write(Json& j, const ShowItem& item, const ShowItem& fresh) const override {
    const PictureItem& p = static_cast<const PictureItem&>(item);
    // Replaces what the text part has just written. The key is missing when the text is empty, and
    // then it must not be added.
    if (!(ShowVersion() > 4.31f) && j.contains("text")) j["text"] = TextJson(AmpersandsDoubled(p.text, false));
    // The flag is not the author's choice, so it is taken out before the alignment is described.
    const int32_t align = p.textAlign & ~kNoPrefixFormat;
    if (align == p.textAlign) return;
    // The integer part saw a difference that was due to the flag alone, so its entry is removed.
    // Otherwise the entry is rewritten from the alignment without the flag, which can then be
    // found by name.
    if (align == static_cast<const PictureItem&>(fresh).textAlign) {
      j.erase("textAlign");
    } else {
      const char* name = kTextAligns.NameOf(align);
      j["textAlign"] = name ? Json(name) : Json(align);
    }
  }
  // Adds no names: "text" and "textAlign" are already given by the parts that own them.
  void Names(std::vector<std::string>&) const override {}
};

// An image picture's sourceKind, where 1 (a text) is the other kind.
class SourceKindPart : public IntsPart<PictureItem, 1> {
 public:
  using IntsPart::IntsPart;
  void Read(FieldReader& r, ShowItem& item) const override {
    IntsPart::Read(r, item);
    // Checked on the item after the read, so it covers the value however it got there. The 1 stays
    // in the item; the reported error is what marks the description as wrong.
    if (where_(item).sourceKind == 1) r.Error("sourceKind", "1 makes a text picture; write \"kind\": \"text\"");
  }
};

// Without "type" a description means "as the content says", so a stored type is always written;
// shows older than 2.0 store none.
class MediaTypePart : public IntsPart<MediaItem, 1> {
 public:
  using IntsPart::IntsPart;
  void Write(Json& j, const ShowItem& item, const ShowItem&) const override {
    const MediaItem& m = static_cast<const MediaItem&>(item);
    // No type is written for a medium without data. The fresh item is not consulted, since a type
    // equal to the default has to be written as well.
    if (!m.dataSize() || !(ShowVersion() >= 2.0f)) return;
    const char* name = kMediaTypes.NameOf(m.mediaType);
    j["type"] = name ? Json(name) : Json(m.mediaType);
  }
};

// An unchecked downcast. It is valid because PartsOf selects parts by the item's typeId, so a part
// must be listed only under kinds whose record is a T. It also serves as the accessor for fields
// that lie directly in T.
template <class T>
T& Is(ShowItem& item) {
  return static_cast<T&>(item);
}
ShowItem& Self(ShowItem& item) { return item; }
CString& Name(ShowItem& item) { return item.name.text; }
// Show, move and hide items share the DisplayItem base, so one accessor and one list of parts
// cover the three.
PlacementProperty& DisplayPlacement(ShowItem& item) { return Is<DisplayItem>(item).display.placement; }
ColourProperty& DisplayColour(ShowItem& item) { return Is<DisplayItem>(item).display.colour; }
PlacementProperty& LinePlacement(ShowItem& item) { return Is<LineItem>(item).placement; }
ColourProperty& LineColour(ShowItem& item) { return Is<LineItem>(item).colour; }
ColourProperty& FillColour(ShowItem& item) { return Is<FillScreenItem>(item).colour; }
DelayProperty& Delay(ShowItem& item) { return Is<DelayItem>(item).delay; }
LoopProperty& Loop(ShowItem& item) { return Is<LoopEndItem>(item).loop; }
PlaybackProperty& Playback(ShowItem& item) { return Is<PlayMediaItem>(item).media.playback; }
CString& PictureText(ShowItem& item) { return Is<PictureItem>(item).text; }
CString& PictureFileName(ShowItem& item) { return Is<PictureItem>(item).fileName; }
CString& MediaFileName(ShowItem& item) { return Is<MediaItem>(item).fileName; }
CString& NoteText(ShowItem& item) { return Is<NoteItem>(item).text; }
CString& LinkUrl(ShowItem& item) { return Is<LinkItem>(item).url; }

// Every kind's parts, those of all kinds first.
const TextPart kNamePart("name", Name);
// The parts hold no item data, just an accessor and a table or key, so one constant object serves
// all items. Kinds() keeps their addresses, which is why they are objects with static lifetime.
const auto kCommonPart = Ints<ShowItem>(Self, kCommonFields);
const auto kPicturePart = Ints<PictureItem>(Is<PictureItem>, kPictureFields);
const SourceKindPart kSourceKindPart(Is<PictureItem>, kImageFields);
const TextPart kPictureFileNamePart("fileName", PictureFileName);
const TextPart kPictureTextPart("text", PictureText);
const auto kTextColoursPart = Colours<PictureItem>(Is<PictureItem>, kTextColours);
const auto kTextAlignPart = Ints<PictureItem>(Is<PictureItem>, kTextFields);
const FontPart kFontPart;
const AmpersandPart kAmpersandPart;
const EdgesPart kDisplayEdgesPart(DisplayPlacement);
const auto kDisplayPlacementPart = Ints<PlacementProperty>(DisplayPlacement, kPlacementFields);
const auto kDisplayColourPart = Colours<ColourProperty>(DisplayColour, kColourColour);
const auto kDisplayColourFlagsPart = Ints<ColourProperty>(DisplayColour, kColourFields);
const EdgesPart kLineEdgesPart(LinePlacement);
const auto kLinePlacementPart = Ints<PlacementProperty>(LinePlacement, kPlacementFields);
const auto kLineColourPart = Colours<ColourProperty>(LineColour, kColourColour);
const auto kLineColourFlagsPart = Ints<ColourProperty>(LineColour, kColourFields);
const auto kLinePart = Ints<LineItem>(Is<LineItem>, kLineFields);
const auto kFillColourPart = Colours<ColourProperty>(FillColour, kColourColour);
const auto kFillColourFlagsPart = Ints<ColourProperty>(FillColour, kColourFields);
const auto kDelayPart = Ints<DelayProperty>(Delay, kDelayFields);
const auto kLoopPart = Ints<LoopProperty>(Loop, kLoopFields);
const MediaTypePart kMediaTypePart(Is<MediaItem>, kMediaFields);
const TextPart kMediaFileNamePart("fileName", MediaFileName);
const auto kPlaybackPart = Ints<PlaybackProperty>(Playback, kPlaybackFields);
const TextPart kNoteTextPart("text", NoteText);
// The true selects changedOnly, so an emptied address is written if a new link's is not empty.
const TextPart kLinkUrlPart("url", LinkUrl, true);
const auto kLinkPart = Ints<LinkItem>(Is<LinkItem>, kLinkFields);

// Gives each record type a plain function for the make column of Kinds(). The caller owns the new
// item.
template <class T>
ShowItem* Make() {
  return new T;
}
// Pictures take the tool's text colours, not the machine's.
ShowItem* MakePicture(bool text) {
  // The colours are set in the function that also makes the item for comparison, so a text that
  // keeps them is described without "textColour" or "backColour".
  PictureItem* p = new PictureItem;
  p->textColour = kDefaultTextColour;
  p->backColour = kDefaultBackColour;
  if (text) p->sourceKind = 1;
  return p;
}
ShowItem* MakeImage() { return MakePicture(false); }
ShowItem* MakeText() { return MakePicture(true); }

// An item kind as a description names it: its record's type, how a new one is made, and its parts
// in record order (after the name and the fields of every kind).
struct ItemKind {
  const char* name;
  int32_t typeId;
  // Needed because "picture" and "text" have the same typeId; the two fields together identify a
  // kind.
  bool text;  // a picture that holds a text
  ShowItem* (*make)();
  std::vector<const ItemPart*> parts;
};

const std::vector<ItemKind>& Kinds() {
  // The edges come first, then the other placement fields and the colour. The list is shared by
  // the three display kinds below.
  static const std::vector<const ItemPart*> kDisplay = {&kDisplayEdgesPart, &kDisplayPlacementPart,
                                                        &kDisplayColourPart, &kDisplayColourFlagsPart};
  // The order of the rows is the order KindNames returns. kAmpersandPart stands last in the "text"
  // row because it corrects the results of the parts before it. A kind with an empty list still
  // has the name and the common fields.
  static const std::vector<ItemKind> kinds = {
      {"picture", kPictureItem, false, MakeImage, {&kPicturePart, &kSourceKindPart, &kPictureFileNamePart}},
      {"text", kPictureItem, true, MakeText,
       {&kPicturePart, &kPictureTextPart, &kTextColoursPart, &kTextAlignPart, &kFontPart, &kAmpersandPart}},
      {"show", kShowPictureItem, false, Make<ShowPictureItem>, kDisplay},
      {"move", kMovePictureItem, false, Make<MovePictureItem>, kDisplay},
      {"hide", kHidePictureItem, false, Make<HidePictureItem>, kDisplay},
      {"delay", kDelayItem, false, Make<DelayItem>, {&kDelayPart}},
      {"fill", kFillScreenItem, false, Make<FillScreenItem>, {&kFillColourPart, &kFillColourFlagsPart}},
      {"loop-start", kLoopStartItem, false, Make<LoopStartItem>, {}},
      {"loop-end", kLoopEndItem, false, Make<LoopEndItem>, {&kLoopPart}},
      {"line", kLineItem, false, Make<LineItem>,
       {&kLineEdgesPart, &kLinePlacementPart, &kLineColourPart, &kLineColourFlagsPart, &kLinePart}},
      {"media", kMediaItem, false, Make<MediaItem>, {&kMediaTypePart, &kMediaFileNamePart}},
      {"play", kPlayMediaItem, false, Make<PlayMediaItem>, {&kPlaybackPart}},
      {"stop", kStopMediaItem, false, Make<StopMediaItem>, {}},
      {"note", kNoteItem, false, Make<NoteItem>, {&kNoteTextPart}},
      {"link", kLinkItem, false, Make<LinkItem>, {&kLinkUrlPart, &kLinkPart}},
  };
  return kinds;
}

const ItemKind* KindOf(const ShowItem& item) {
  // The typeId test comes first since the cast holds for pictures alone. For other kinds text is
  // false, which matches their rows.
  const bool text = item.typeId == kPictureItem && static_cast<const PictureItem&>(item).IsText();
  for (const ItemKind& k : Kinds())
    if (k.typeId == item.typeId && k.text == text) return &k;
  return nullptr;
}

// The parts of the item's kind, those of every kind first.
std::vector<const ItemPart*> PartsOf(const ShowItem& item) {
  // An item of an unlisted type gets these two parts alone. They touch nothing but ShowItem
  // members, so no wrong cast can follow.
  std::vector<const ItemPart*> parts = {&kNamePart, &kCommonPart};
  if (const ItemKind* kind = KindOf(item)) parts.insert(parts.end(), kind->parts.begin(), kind->parts.end());
  return parts;
}

}  // namespace

// For index 3, name "Logo", kind "picture" and location "items[3]" this gives: item 3 "Logo"
// (picture, at items[3]). An empty name or location is left out together with its punctuation.
std::string ItemContext::Describe() const {
  std::string s = "item " + std::to_string(showIndex);
  if (!itemName.empty()) s += " \"" + itemName + "\"";
  s += " (" + kindName + (location.empty() ? "" : ", at " + location) + ")";
  return s;
}

// The item reference is the location up to its first space, or all of it when there is none. For a
// location outside the items it keeps its initial value, and the text from Describe still says
// where the problem is.
Problem ItemContext::MakeProblem(Severity severity, const std::string& field, const std::string& message) const {
  Problem p;
  p.severity = severity;
  // "items[3] (its end)" is the loop at items[3]; "pictures" is no item
  if (location.compare(0, 6, "items[") == 0) p.item = location.substr(0, location.find(' '));
  p.itemText = Describe();
  p.field = field;
  p.message = message;
  return p;
}

Json TextJson(const CString& text) { return TextToUtf8(text); }

const char* KindName(const ShowItem& item) {
  const ItemKind* kind = KindOf(item);
  // "?" is no kind's name, so passing it on to NewItemOfKind gives null.
  return kind ? kind->name : "?";
}

std::vector<std::string> KindNames() {
  std::vector<std::string> names;
  for (const ItemKind& k : Kinds()) {
    // "loop" is a name for messages and hints and has no row in Kinds(), so NewItemOfKind returns
    // null for it.
    if (k.typeId == kLoopStartItem) names.push_back("loop");  // the nested form, before the markers it makes
    names.push_back(k.name);
  }
  return names;
}

// The caller owns the result. An unknown name gives null; the comparison is exact, so case
// matters.
ShowItem* NewItemOfKind(const std::string& kind) {
  for (const ItemKind& k : Kinds())
    if (kind == k.name) return k.make();
  return nullptr;
}

// Goes by the kind's name and not by the typeId, so a text picture is matched with a new text and
// an image with a new image.
ShowItem* NewDefaultItem(const ShowItem& like) { return NewItemOfKind(KindName(like)); }

// The list of parts is fixed before the first one reads, so a field that changes sourceKind cannot
// switch the kind halfway. Unknown keys are not reported here; that takes a RejectUnknown
// afterwards, with KnownFields for the hints.
void ReadItemFields(FieldReader& r, ShowItem& item) {
  for (const ItemPart* part : PartsOf(item)) part->Read(r, item);
}

std::vector<std::string> KnownFields(const ShowItem& item) {
  std::vector<std::string> names;
  for (const ItemPart* part : PartsOf(item)) part->Names(names);
  return names;
}

// Needs an item of a kind listed in Kinds(), because the new item it is compared with is made from
// there.
Json DescribeItemFields(const ShowItem& item) {
  Json j = Json::object();
  std::unique_ptr<ShowItem> fresh(NewDefaultItem(item));
  // The parts share j and run in list order, so a later one can replace or erase an entry of an
  // earlier one.
  for (const ItemPart* part : PartsOf(item)) part->Write(j, item, *fresh);
  return j;
}

// Returns the item that this one refers to: the picture for display items, the medium for play and
// stop. Kinds without such a reference give null. The pointer is the one the item itself holds,
// not a copy of the source.
ShowItem* SourceOf(ShowItem& item) {
  switch (item.typeId) {
    case kShowPictureItem:
    case kMovePictureItem:
    case kHidePictureItem: return static_cast<DisplayItem&>(item).display.source;
    case kPlayMediaItem: return static_cast<PlayMediaItem&>(item).media.source;
    case kStopMediaItem: return static_cast<StopMediaItem&>(item).media.source;
    default: return nullptr;
  }
}
