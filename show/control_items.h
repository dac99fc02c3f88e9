// The items that steer the show: delay, fill, loop start and end, note.
#pragma once
#include "show/item.h"
#include "show/properties.h"

// A timed pause. Play has DelayProperty pick the duration afresh each time, so a delay inside a
// loop need not keep one value.
class DelayItem : public ShowItem {
 public:
  DelayItem() : ShowItem(kDelayItem) {}
  DelayProperty delay;
  void CopyFrom(const ShowItem& other) override;
  void Transfer(CArchive& ar) override;
  BOOL Prepare() override;
  BOOL Play(CDC* screen, int* index, SceneContext* scene) override;
  // ReadItems calls this on the registry's prototype and loads the record into the result; the
  // item list then owns it.
  ShowItem* CreateNew() const override { return new DelayItem; }
};

// Hands the scene a fill colour, picked anew at each Play.
class FillScreenItem : public ShowItem {
 public:
  FillScreenItem() : ShowItem(kFillScreenItem) {}
  ColourProperty colour;
  void CopyFrom(const ShowItem& other) override;
  void Transfer(CArchive& ar) override;
  BOOL Prepare() override;
  BOOL Play(CDC* screen, int* index, SceneContext* scene) override;
  ShowItem* CreateNew() const override { return new FillScreenItem; }
};

// Only a marker: playing it does nothing. LoopEndItem::Prepare finds it by its typeId, and the
// jump back lands on the item after it.
class LoopStartItem : public ShowItem {
 public:
  LoopStartItem() : ShowItem(kLoopStartItem) {}
  BOOL Prepare() override { return PrepareSimple(); }
  BOOL Play(CDC*, int*, SceneContext*) override { return FALSE; }
  ShowItem* CreateNew() const override { return new LoopStartItem; }
};

class ItemList;

// Holds all the state of a loop: the pass settings and counter in loop, and the jump target.
// Prepare must run before Play, as it computes that target.
class LoopEndItem : public ShowItem {
 public:
  LoopEndItem() : ShowItem(kLoopEndItem) {}
  LoopProperty loop;
  int32_t loopStartIndex = -1;  // the first item inside the loop; set by Prepare
  void CopyFrom(const ShowItem& other) override;
  void Transfer(CArchive& ar) override;
  BOOL Prepare() override;
  BOOL Play(CDC* screen, int* index, SceneContext* scene) override;
  ShowItem* CreateNew() const override { return new LoopEndItem; }
};

// Text carried in the show without effect on playback; it is stored scrambled.
class NoteItem : public ShowItem {
 public:
  NoteItem() : ShowItem(kNoteItem) {}
  CString text;
  void CopyFrom(const ShowItem& other) override;
  void Transfer(CArchive& ar) override;
  BOOL Prepare() override { return PrepareSimple(); }
  BOOL Play(CDC*, int*, SceneContext*) override { return FALSE; }
  ShowItem* CreateNew() const override { return new NoteItem; }
};
