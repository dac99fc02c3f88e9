// ItemRegistry: one default item of every kind by type id (the prototypes new items are made from)
// and the loaded show. One instance per process, reached through GetItemRegistry().
#pragma once
#include "show/item.h"

class ItemRegistry : public CObject {
 public:
  ItemRegistry();   // builds the 14 prototypes and sets the process-wide pointer
  ~ItemRegistry() override;  // deletes the prototypes, then the items; clears the pointer
  ItemRegistry(const ItemRegistry&) = delete;
  ItemRegistry& operator=(const ItemRegistry&) = delete;

  ItemList& GetItemList() { return items_; }
  // The prototype of a kind, or nullptr for a type id outside 0..13.
  ShowItem* GetPrototype(int32_t typeId) const;
  int GetKindCount() const { return kItemKindCount; }

 private:
  ShowItem* prototypes_[kItemKindCount];
  ItemList items_;
};

ItemRegistry* GetItemRegistry();
