/*
 * Holds what the kinds of show item share: storing and loading the common fields, the link and
 * item lists, and the rules for skipping disabled items in preparation. One Transfer serves both
 * directions, so the order of its calls is the layout of the record. Text and font records are
 * scrambled on the way out and unscrambled on the way in.
 */
#include "show/item.h"

#include <string.h>

#include "show/scramble.h"

// A text keeps the form it was stored in; a text in UTF-16 is scrambled unit by unit.
static void Scramble(CString& text, ScrambleDirection direction) {
  if (!text.GetLength()) return;
  if (text.IsWide())
    ScrambleUnits(reinterpret_cast<WORD*>(text.GetBuffer()), (DWORD)text.GetLength(), direction);
  else
    ScrambleBlock(reinterpret_cast<BYTE*>(text.GetBuffer()), (DWORD)text.GetLength(), direction);
}

void TransferScrambledText(CArchive& ar, CString& text) {
  if (ar.IsLoading()) {
    ar.ReadCString(text, true);
    Scramble(text, scrambleRead);
    // Looks for a zero in the plain text, so it has to follow the unscrambling.
    text.CutAtZero();
    return;
  }
  // Scrambling changes the buffer in place, so it works on a copy and the item keeps its readable
  // text.
  CString scrambled(text);
  Scramble(scrambled, scrambleWrite);
  ar.WriteCString(scrambled);
}

void TextProperty::Transfer(CArchive& ar) { TransferScrambledText(ar, text); }

ItemLinkList::~ItemLinkList() { Clear(); }

void ItemLinkList::Append(ShowItem* item) {
  ItemLink* link = new ItemLink(item);
  Add(link);
}

void ItemLinkList::Clear() {
  for (int i = GetSize() - 1; i >= 0; --i) delete GetAt(i);
  RemoveAll();
}

void ItemList::DeleteAll() {
  for (int i = 0; i < GetSize(); ++i) delete GetAt(i);
  RemoveAll();
}

// The target keeps its own index and disabled flag.
void ShowItem::CopyFrom(const ShowItem& other) {
  name.CopyFrom(other.name);
  tag = other.tag;
}

void ShowItem::Transfer(CArchive& ar) {
  name.Transfer(ar);
  ar.Transfer(tag);
  ar.Transfer(disabled);
}

BOOL ShowItem::PrepareStandard(ItemProperty* const* properties, int count) {
  if (disabled) return TRUE;
  // The qualified call matters: a virtual one would come back to the kind's own Prepare and
  // recurse.
  if (!ShowItem::Prepare()) return FALSE;
  for (int i = 0; i < count; ++i)
    if (!properties[i]->Prepare()) return FALSE;
  return TRUE;
}

// An enabled item counts as used even without users. A disabled one still has to be prepared as
// soon as one user is enabled.
bool ShowItem::NothingUsesIt() {
  if (!disabled) return false;
  ItemLinkList* users = Users();
  if (users)
    for (int i = 0; i < users->GetSize(); ++i)
      if (!users->ItemAt(i)->IsDisabled()) return false;
  return true;
}

void TransferFontRecord(CArchive& ar, LOGFONTA& font) {
  // Field by field, little-endian, so that the record is the same on every host.
  BYTE record[60];
  LONG* longs[5] = {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation,
                    &font.lfWeight};
  BYTE* bytes[8] = {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet,
                    &font.lfOutPrecision, &font.lfClipPrecision, &font.lfQuality,
                    &font.lfPitchAndFamily};
  if (ar.IsStoring()) {
    // Five 4-byte numbers fill bytes 0 to 19, eight single bytes 20 to 27 and the face name 28 to
    // 59. A height of -12 becomes F4 FF FF FF before scrambling.
    for (int i = 0; i < 5; ++i)
      for (int b = 0; b < 4; ++b) record[i * 4 + b] = (BYTE)((DWORD)*longs[i] >> (8 * b));
    for (int i = 0; i < 8; ++i) record[20 + i] = *bytes[i];
    memcpy(record + 28, font.lfFaceName, 32);
    ScrambleBlock(record, 60, scrambleWrite);
    ar.Write(record, 60);
    return;
  }
  ar.ReadExact(record, 60);
  ScrambleBlock(record, 60, scrambleRead);
  for (int i = 0; i < 5; ++i) {
    const BYTE* p = record + i * 4;
    *longs[i] = (LONG)((DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24));
  }
  for (int i = 0; i < 8; ++i) *bytes[i] = record[20 + i];
  memcpy(font.lfFaceName, record + 28, 32);
}
