/*
 * Creates one prototype per item kind, publishes the registry through a process-wide pointer and
 * owns the loaded show's items. Callers reach prototypes by type id through GetPrototype and may
 * get nullptr, both from there and from GetItemRegistry when no registry exists.
 */
#include "show/registry.h"

#include "show/control_items.h"
#include "show/display_items.h"
#include "show/media_items.h"
#include "show/picture_item.h"

static ItemRegistry* g_registry = nullptr;

ItemRegistry* GetItemRegistry() { return g_registry; }

// The array has no initial values and the destructor deletes every slot, so a new kind needs its
// line here.
ItemRegistry::ItemRegistry() {
  prototypes_[kPictureItem] = new PictureItem;
  prototypes_[kShowPictureItem] = new ShowPictureItem;
  prototypes_[kMovePictureItem] = new MovePictureItem;
  prototypes_[kHidePictureItem] = new HidePictureItem;
  prototypes_[kDelayItem] = new DelayItem;
  prototypes_[kFillScreenItem] = new FillScreenItem;
  prototypes_[kLoopStartItem] = new LoopStartItem;
  prototypes_[kLoopEndItem] = new LoopEndItem;
  prototypes_[kLineItem] = new LineItem;
  prototypes_[kMediaItem] = new MediaItem;
  prototypes_[kPlayMediaItem] = new PlayMediaItem;
  prototypes_[kStopMediaItem] = new StopMediaItem;
  prototypes_[kNoteItem] = new NoteItem;
  prototypes_[kLinkItem] = new LinkItem;
  g_registry = this;
}

ItemRegistry::~ItemRegistry() {
  for (ShowItem* prototype : prototypes_) delete prototype;
  items_.DeleteAll();
  // Clears the pointer only if it still names this registry, so one constructed later stays
  // reachable.
  if (g_registry == this) g_registry = nullptr;
}

// The registry keeps ownership of the returned item.
ShowItem* ItemRegistry::GetPrototype(int32_t typeId) const {
  if (typeId < 0 || typeId >= kItemKindCount) return nullptr;
  return prototypes_[typeId];
}
