// CObject and CObArray. CObArray is a plain growable array of CObject pointers; the subclasses that
// own their elements delete them in their destructors.
#pragma once
#include <vector>

#include "framework/wintypes.h"

class CArchive;

class CObject {
 public:
  virtual ~CObject() = default;
  virtual void Serialize(CArchive&) {}
};

class CObArray : public CObject {
 public:
  int GetSize() const { return (int)items_.size(); }
  CObject* GetAt(int i) const { return items_[(size_t)i]; }
  CObject*& operator[](int i) { return items_[(size_t)i]; }
  int Add(CObject* item) {
    items_.push_back(item);
    return (int)items_.size() - 1;
  }
  void RemoveAll() { items_.clear(); }

 private:
  std::vector<CObject*> items_;
};
