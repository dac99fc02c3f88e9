// The item model shared by all fourteen kinds: ShowItem (the abstract item), ItemProperty and
// TextProperty, the link objects of the user lists, and ItemList (the show in order, owning items).
#pragma once
#include "framework/archive.h"
#include "framework/cstring.h"
#include "framework/object.h"
#include "framework/wintypes.h"

class CDC;
class SceneContext;
class ShowItem;

enum ItemTypeId {
  kPictureItem = 0, kShowPictureItem = 1, kMovePictureItem = 2, kHidePictureItem = 3,
  kDelayItem = 4, kFillScreenItem = 5, kLoopStartItem = 6, kLoopEndItem = 7, kLineItem = 8,
  kMediaItem = 9, kPlayMediaItem = 10, kStopMediaItem = 11, kNoteItem = 12, kLinkItem = 13,
  kItemKindCount = 14
};

// A group of stored settings embedded in an item: loaded, copied and destroyed with it. Transfer
// reads the record when the archive loads and writes it when the archive stores.
class ItemProperty : public CObject {
 public:
  virtual void CopyFrom(const ItemProperty& other) = 0;
  CArchive& Load(CArchive& ar) {
    Transfer(ar);
    return ar;
  }
  CArchive& Store(CArchive& ar) {
    Transfer(ar);
    return ar;
  }
  virtual BOOL Prepare() { return TRUE; }
  virtual void Transfer(CArchive& ar) = 0;
};

// A scrambled text field, in the form it was stored in (8-bit or UTF-16).
class TextProperty : public ItemProperty {
 public:
  CString text;
  void CopyFrom(const ItemProperty& other) override {
    text = static_cast<const TextProperty&>(other).text;
  }
  void Transfer(CArchive& ar) override;
};
// The scrambled-text transfer on its own, for text fields that are not properties.
void TransferScrambledText(CArchive& ar, CString& text);

// One entry of a user list: points at an item, owns nothing.
class ItemLink : public CObject {
 public:
  explicit ItemLink(ShowItem* target) : item(target) {}
  ShowItem* item;
};

// The users of a picture or media item; deletes its links (last to first), never the items.
class ItemLinkList : public CObArray {
 public:
  ~ItemLinkList() override;
  ItemLinkList() = default;
  ItemLinkList(const ItemLinkList&) = delete;
  ItemLinkList& operator=(const ItemLinkList&) = delete;
  ShowItem* ItemAt(int i) const { return static_cast<ItemLink*>(GetAt(i))->item; }
  void Append(ShowItem* item);
  void Clear();
};

// The show's items in order; owns them and deletes them first to last.
class ItemList : public CObArray {
 public:
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ~ItemList() override { DeleteAll(); }
  ShowItem* ItemAt(int i) const;
  void DeleteAll();
};

class ShowItem : public CObject {
 public:
  TextProperty name;
  int32_t tag = 0;
  int32_t typeId;
  int32_t index = -1;
  int32_t disabled = 0;

  explicit ShowItem(int32_t kind) : typeId(kind) {}
  ShowItem(const ShowItem&) = delete;
  ShowItem& operator=(const ShowItem&) = delete;

  // Assigns the other item's stored fields; other is of the same kind.
  virtual void CopyFrom(const ShowItem& other);
  CArchive& Load(CArchive& ar) {
    Transfer(ar);
    return ar;
  }
  CArchive& Store(CArchive& ar) {
    Transfer(ar);
    return ar;
  }
  virtual BOOL Prepare() { return name.Prepare(); }
  // Work of Prepare that LoadShow may run earlier on a worker thread, alongside other items' ahead
  // work and the reading of the items after it: it shows no message, draws nothing and touches only
  // the fields it sets for Prepare, which still runs for every item in list order and then uses its
  // result. Asked as soon as the record is read, before the user lists are.
  virtual bool CanPrepareAhead() { return false; }
  virtual void PrepareAhead() {}
  virtual BOOL Play(CDC* screen, int* index, SceneContext* scene) = 0;
  virtual ShowItem* CreateNew() const = 0;
  virtual void AddUser(ShowItem*) {}
  virtual void SetSource(ShowItem*) {}
  void SetDisabled(const int32_t* value) { disabled = *value; }
  int32_t IsDisabled() const { return disabled; }

  // Picture and media items carry a user list in the stream, after all records.
  virtual bool HasUserList() const { return false; }
  virtual ItemLinkList* Users() { return nullptr; }

  // The kind's whole record, read or written; kinds extend it after the common part.
  virtual void Transfer(CArchive& ar);
  // The users rule: true when this item and every user is disabled (nothing to prepare).
  bool NothingUsesIt();

 protected:
  // Standard preparation: TRUE when disabled, else the base and then each property in record order.
  BOOL PrepareStandard(ItemProperty* const* properties, int count);
  BOOL PrepareSimple() { return disabled ? TRUE : ShowItem::Prepare(); }
};

inline ShowItem* ItemList::ItemAt(int i) const { return static_cast<ShowItem*>(GetAt(i)); }

// The 60-byte font record of a text picture: a LOGFONTA in its ANSI form, scrambled as one block.
void TransferFontRecord(CArchive& ar, LOGFONTA& font);
