#include "tools/showpack/description/fields.h"

#include <string.h>

#include "show/control_items.h"
#include "show/display_items.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "picture/typewriter.h"
#include "show/show_version.h"
#include "tools/showpack/description/names.h"

namespace {

const int64_t kMin = INT32_MIN, kMax = INT32_MAX;

enum FieldKind { kInt, kBool, kEnum };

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
#define BOOL(T, json, member) {json, kBool, &T::member, nullptr, kMin, kMax}
#define ENUM(T, json, member, table, low, high) {json, kEnum, &T::member, &table, low, high}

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

template <class T, size_t N>
void ReadInts(FieldReader& r, T& obj, const IntField<T> (&fields)[N]) {
  for (const IntField<T>& f : fields) {
    if (f.kind == kBool) r.Bool(f.name, obj.*f.member);
    else if (f.kind == kEnum) r.Enum(f.name, obj.*f.member, *f.names, f.low, f.high);
    else r.Int(f.name, obj.*f.member, f.low, f.high);
  }
}

template <class T, size_t N>
void WriteInts(Json& j, const T& obj, const T& def, const IntField<T> (&fields)[N]) {
  for (const IntField<T>& f : fields) {
    const int32_t v = obj.*f.member;
    if (v == def.*f.member) continue;
    const char* name = f.kind == kEnum ? f.names->NameOf(v) : nullptr;
    if (f.kind == kBool && (v == 0 || v == 1)) j[f.name] = v == 1;
    else if (name) j[f.name] = name;
    else j[f.name] = v;
  }
}

template <class T, size_t N>
void ReadColours(FieldReader& r, T& obj, const ColourField<T> (&fields)[N]) {
  for (const ColourField<T>& f : fields) r.Colour(f.name, obj.*f.member);
}

Json ColourJson(COLORREF c) { return c <= 0xFFFFFF ? Json(FormatColour(c)) : Json((uint32_t)c); }

template <class T, size_t N>
void WriteColours(Json& j, const T& obj, const T& def, const ColourField<T> (&fields)[N]) {
  for (const ColourField<T>& f : fields)
    if (obj.*f.member != def.*f.member) j[f.name] = ColourJson(obj.*f.member);
}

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
      p.*e.mode = kModeStored;
    } else if (v->is_string()) {
      modeJson = v;
    } else if (v->is_object()) {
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

void WriteEdges(Json& j, const PlacementProperty& p, const PlacementProperty& def) {
  for (const EdgeField& e : kEdges) {
    const int32_t value = p.*e.value, mode = p.*e.mode;
    if (value == def.*e.value && mode == def.*e.mode) continue;
    const bool vertical = e.name[strlen(e.name) - 1] == 'Y';
    const char* name = vertical && mode == kModeLeftTop       ? "top"
                       : vertical && mode == kModeRightBottom ? "bottom"
                                                              : kPlacementModes.NameOf(mode);
    Json modeJson = name ? Json(name) : Json(mode);
    if (mode == kModeStored) j[e.name] = value;
    else if (value == 0) j[e.name] = modeJson;
    else j[e.name] = Json{{"mode", modeJson}, {"value", value}};
  }
}

void ReadPlacement(FieldReader& r, PlacementProperty& p) {
  ReadEdges(r, p);
  ReadInts(r, p, kPlacementFields);
}
void WritePlacement(Json& j, const PlacementProperty& p) {
  const PlacementProperty def;
  WriteEdges(j, p, def);
  WriteInts(j, p, def, kPlacementFields);
}
void ReadColour(FieldReader& r, ColourProperty& c) {
  ReadColours(r, c, kColourColour);
  ReadInts(r, c, kColourFields);
}
void WriteColour(Json& j, const ColourProperty& c) {
  const ColourProperty def;
  WriteColours(j, c, def, kColourColour);
  WriteInts(j, c, def, kColourFields);
}

// The font block as {"face", "height", "weight", "italic", ...}; every LOGFONTA member is there.
struct LongMember {
  const char* name;
  LONG LOGFONTA::*member;
};
struct ByteMember {
  const char* name;
  BYTE LOGFONTA::*member;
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

void ReadFont(FieldReader& outer, LOGFONTA& font) {
  const Json* v = outer.Take("font");
  if (!v) return;
  if (!v->is_object()) {
    outer.Error("font", "must be an object such as {\"face\": \"Arial\", \"height\": -24, \"weight\": \"bold\"}");
    return;
  }
  FieldReader r = outer.Nested(*v, "font");
  CString face;
  if (v->contains("face") && r.Text("face", face, 31)) {
    if (face.IsWide()) {
      r.Error("face", "a font's face name is stored in Windows-1252 characters; name the face as Windows "
                      "lists it in English (\"MS Gothic\", \"Arial\")");
    } else {
      memset(font.lfFaceName, 0, sizeof font.lfFaceName);
      memcpy(font.lfFaceName, face.c_str(), face.GetLength());
    }
  }
  for (const LongMember& m : kFontLongs) {
    int32_t value = (int32_t)(font.*m.member);
    if (m.member == &LOGFONTA::lfWeight) r.Enum(m.name, value, kFontWeights, 0, 1000);
    else r.Int(m.name, value, kMin, kMax);
    font.*m.member = value;
  }
  for (const ByteMember& m : kFontBytes) r.ByteField(m.name, font.*m.member);
  std::vector<std::string> known{"face"};
  for (const LongMember& m : kFontLongs) known.push_back(m.name);
  for (const ByteMember& m : kFontBytes) known.push_back(m.name);
  r.RejectUnknown(known);
}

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
    if (m.flag && value <= 1) j[m.name] = value == 1;
    else j[m.name] = value;
  }
  return j;
}

// '&' is a character in every text showpack makes, never the mnemonic prefix of the runtime's text
// drawing: a version that stores the alignment stores it with the no-prefix flag (a text without
// '&' keeps its bytes), an older one stores each '&' doubled, which the runtime draws as one.
bool HasAmpersand(const CString& text) {
  for (size_t i = 0; i < text.GetLength(); ++i)
    if (text.UnitAt(i) == '&') return true;
  return false;
}

CString AmpersandsDoubled(const CString& text, bool doubled) {
  std::vector<WORD> units;
  for (size_t i = 0; i < text.GetLength(); ++i) {
    const WORD c = text.UnitAt(i);
    units.push_back(c);
    if (c != '&') continue;
    if (doubled) units.push_back('&');
    else if (i + 1 < text.GetLength() && text.UnitAt(i + 1) == '&') ++i;
  }
  if (text.IsWide()) return CString::FromUnits(units.data(), units.size());
  std::string bytes(units.begin(), units.end());
  return CString(bytes.data(), bytes.size());
}

void StoreAmpersands(PictureItem& p) {
  if (!HasAmpersand(p.text)) return;
  if (ShowVersion() > 4.31f) p.textAlign |= kNoPrefixFormat;
  else p.text = AmpersandsDoubled(p.text, true);
}

// The text and alignment as the author wrote them: the inverse of StoreAmpersands. A lone '&' of a
// show made elsewhere stays, and the item's raw record keeps what its fields cannot say.
void AuthoredAmpersands(PictureItem& p) {
  p.textAlign &= ~kNoPrefixFormat;
  if (!(ShowVersion() > 4.31f)) p.text = AmpersandsDoubled(p.text, false);
}

}  // namespace

std::string ItemContext::Describe() const {
  std::string s = "item " + std::to_string(showIndex);
  if (!itemName.empty()) s += " \"" + itemName + "\"";
  s += " (" + kindName + (location.empty() ? "" : ", at " + location) + ")";
  return s;
}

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
  static const char* const kNames[kItemKindCount] = {
      "picture", "show", "move", "hide", "delay", "fill", "loop-start", "loop-end",
      "line",    "media", "play", "stop", "note", "link"};
  if (item.typeId == kPictureItem && static_cast<const PictureItem&>(item).IsText()) return "text";
  return item.typeId >= 0 && item.typeId < kItemKindCount ? kNames[item.typeId] : "?";
}

std::vector<std::string> KindNames() {
  return {"picture", "text", "show", "move", "hide",  "delay", "fill", "loop", "loop-start",
          "loop-end", "line", "media", "play", "stop", "note",  "link"};
}

ShowItem* NewItemOfKind(const std::string& kind) {
  ShowItem* item = nullptr;
  if (kind == "picture" || kind == "text") {
    PictureItem* p = new PictureItem;
    p->textColour = kDefaultTextColour;
    p->backColour = kDefaultBackColour;
    if (kind == "text") p->sourceKind = 1;
    item = p;
  } else if (kind == "show") item = new ShowPictureItem;
  else if (kind == "move") item = new MovePictureItem;
  else if (kind == "hide") item = new HidePictureItem;
  else if (kind == "delay") item = new DelayItem;
  else if (kind == "fill") item = new FillScreenItem;
  else if (kind == "loop-start") item = new LoopStartItem;
  else if (kind == "loop-end") item = new LoopEndItem;
  else if (kind == "line") item = new LineItem;
  else if (kind == "media") item = new MediaItem;
  else if (kind == "play") item = new PlayMediaItem;
  else if (kind == "stop") item = new StopMediaItem;
  else if (kind == "note") item = new NoteItem;
  else if (kind == "link") item = new LinkItem;
  return item;
}

ShowItem* NewDefaultItem(const ShowItem& like) { return NewItemOfKind(KindName(like)); }

void ReadItemFields(FieldReader& r, ShowItem& item) {
  r.Text("name", item.name.text);
  ReadInts(r, item, kCommonFields);
  switch (item.typeId) {
    case kPictureItem: {
      PictureItem& p = static_cast<PictureItem&>(item);
      ReadInts(r, p, kPictureFields);
      if (p.IsText()) {
        ReadColours(r, p, kTextColours);
        ReadInts(r, p, kTextFields);
        r.Text("text", p.text);
        ReadFont(r, p.font);
        StoreAmpersands(p);
      } else {
        ReadInts(r, p, kImageFields);
        if (p.sourceKind == 1) r.Error("sourceKind", "1 makes a text picture; write \"kind\": \"text\"");
        r.Text("fileName", p.fileName);
      }
      break;
    }
    case kShowPictureItem:
    case kMovePictureItem:
    case kHidePictureItem: {
      DisplayItem& d = static_cast<DisplayItem&>(item);
      ReadPlacement(r, d.display.placement);
      ReadColour(r, d.display.colour);
      break;
    }
    case kDelayItem: ReadInts(r, static_cast<DelayItem&>(item).delay, kDelayFields); break;
    case kFillScreenItem: ReadColour(r, static_cast<FillScreenItem&>(item).colour); break;
    case kLoopEndItem: ReadInts(r, static_cast<LoopEndItem&>(item).loop, kLoopFields); break;
    case kLineItem: {
      LineItem& l = static_cast<LineItem&>(item);
      ReadPlacement(r, l.placement);
      ReadColour(r, l.colour);
      ReadInts(r, l, kLineFields);
      break;
    }
    case kMediaItem: {
      MediaItem& m = static_cast<MediaItem&>(item);
      ReadInts(r, m, kMediaFields);
      r.Text("fileName", m.fileName);
      break;
    }
    case kPlayMediaItem: ReadInts(r, static_cast<PlayMediaItem&>(item).media.playback, kPlaybackFields); break;
    case kNoteItem: r.Text("text", static_cast<NoteItem&>(item).text); break;
    case kLinkItem: {
      LinkItem& l = static_cast<LinkItem&>(item);
      r.Text("url", l.url);
      ReadInts(r, l, kLinkFields);
      break;
    }
    default: break;
  }
}

std::vector<std::string> KnownFields(const ShowItem& item) {
  std::vector<std::string> k{"name"};
  AddNames(k, kCommonFields);
  switch (item.typeId) {
    case kPictureItem:
      AddNames(k, kPictureFields);
      if (static_cast<const PictureItem&>(item).IsText()) {
        AddNames(k, kTextColours);
        AddNames(k, kTextFields);
        k.push_back("text");
        k.push_back("font");
      } else {
        AddNames(k, kImageFields);
        k.push_back("fileName");
      }
      break;
    case kShowPictureItem:
    case kMovePictureItem:
    case kHidePictureItem:
    case kLineItem:
      AddNames(k, kEdges);
      AddNames(k, kPlacementFields);
      AddNames(k, kColourColour);
      AddNames(k, kColourFields);
      if (item.typeId == kLineItem) AddNames(k, kLineFields);
      break;
    case kDelayItem: AddNames(k, kDelayFields); break;
    case kFillScreenItem: AddNames(k, kColourColour); AddNames(k, kColourFields); break;
    case kLoopEndItem: AddNames(k, kLoopFields); break;
    case kMediaItem: AddNames(k, kMediaFields); k.push_back("fileName"); break;
    case kPlayMediaItem: AddNames(k, kPlaybackFields); break;
    case kNoteItem: k.push_back("text"); break;
    case kLinkItem: k.push_back("url"); AddNames(k, kLinkFields); break;
    default: break;
  }
  return k;
}

Json DescribeItemFields(const ShowItem& item) {
  Json j = Json::object();
  if (item.name.text.GetLength()) j["name"] = TextJson(item.name.text);
  ShowItem* fresh = NewDefaultItem(item);
  const ShowItem& def = *fresh;
  WriteInts(j, item, def, kCommonFields);
  switch (item.typeId) {
    case kPictureItem: {
      const PictureItem& p = static_cast<const PictureItem&>(item);
      const PictureItem& d = static_cast<const PictureItem&>(def);
      WriteInts(j, p, d, kPictureFields);
      if (p.IsText()) {
        PictureItem authored;
        authored.text = p.text;
        authored.textAlign = p.textAlign;
        AuthoredAmpersands(authored);
        if (authored.text.GetLength()) j["text"] = TextJson(authored.text);
        WriteColours(j, p, d, kTextColours);
        WriteInts(j, authored, d, kTextFields);
        Json font = FontJson(p.font);
        if (!font.empty()) j["font"] = font;
      } else {
        WriteInts(j, p, d, kImageFields);
        if (p.fileName.GetLength()) j["fileName"] = TextJson(p.fileName);
      }
      break;
    }
    case kShowPictureItem:
    case kMovePictureItem:
    case kHidePictureItem: {
      const DisplayItem& di = static_cast<const DisplayItem&>(item);
      WritePlacement(j, di.display.placement);
      WriteColour(j, di.display.colour);
      break;
    }
    case kDelayItem:
      WriteInts(j, static_cast<const DelayItem&>(item).delay, DelayProperty(), kDelayFields);
      break;
    case kFillScreenItem: WriteColour(j, static_cast<const FillScreenItem&>(item).colour); break;
    case kLoopEndItem:
      WriteInts(j, static_cast<const LoopEndItem&>(item).loop, LoopProperty(), kLoopFields);
      break;
    case kLineItem: {
      const LineItem& l = static_cast<const LineItem&>(item);
      WritePlacement(j, l.placement);
      WriteColour(j, l.colour);
      WriteInts(j, l, static_cast<const LineItem&>(def), kLineFields);
      break;
    }
    case kMediaItem: {
      const MediaItem& m = static_cast<const MediaItem&>(item);
      // Without "type" a description means "as the content says", so a stored type is always
      // written; shows older than 2.0 store none.
      if (m.dataSize() && ShowVersion() >= 2.0f) {
        const char* name = kMediaTypes.NameOf(m.mediaType);
        j["type"] = name ? Json(name) : Json(m.mediaType);
      }
      if (m.fileName.GetLength()) j["fileName"] = TextJson(m.fileName);
      break;
    }
    case kPlayMediaItem:
      WriteInts(j, static_cast<const PlayMediaItem&>(item).media.playback, PlaybackProperty(),
                kPlaybackFields);
      break;
    case kNoteItem: {
      const NoteItem& n = static_cast<const NoteItem&>(item);
      if (n.text.GetLength()) j["text"] = TextJson(n.text);
      break;
    }
    case kLinkItem: {
      const LinkItem& l = static_cast<const LinkItem&>(item);
      if (l.url != static_cast<const LinkItem&>(def).url) j["url"] = TextJson(l.url);
      WriteInts(j, l, static_cast<const LinkItem&>(def), kLinkFields);
      break;
    }
    default: break;
  }
  delete fresh;
  return j;
}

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
