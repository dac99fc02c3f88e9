// The display items (show, move, hide a picture) and the line item.
#pragma once
#include "show/item.h"
#include "show/properties.h"

class PictureItem;

// The one property of each display item: its picture, placement and colour.
class DisplayProperty : public ItemProperty {
 public:
  ShowItem* source = nullptr;  // not owned; set by a picture's user list
  PlacementProperty placement;
  ColourProperty colour;

  void CopyFrom(const ItemProperty& other) override;
  void Transfer(CArchive& ar) override;
  // The source must be a picture: otherwise "You have to choose the image." and FALSE.
  BOOL Prepare() override;
  PictureItem* Picture() const;
};

class DisplayItem : public ShowItem {
 public:
  explicit DisplayItem(int32_t kind) : ShowItem(kind) {}
  DisplayProperty display;

  void CopyFrom(const ShowItem& other) override;
  void Transfer(CArchive& ar) override;
  BOOL Prepare() override;
  void SetSource(ShowItem* item) override { display.source = item; }
};

class ShowPictureItem : public DisplayItem {
 public:
  ShowPictureItem() : DisplayItem(kShowPictureItem) {}
  BOOL Play(CDC* screen, int* index, SceneContext* scene) override;
  ShowItem* CreateNew() const override { return new ShowPictureItem; }
};

class MovePictureItem : public DisplayItem {
 public:
  MovePictureItem() : DisplayItem(kMovePictureItem) {}
  BOOL Play(CDC* screen, int* index, SceneContext* scene) override;
  ShowItem* CreateNew() const override { return new MovePictureItem; }
};

class HidePictureItem : public DisplayItem {
 public:
  HidePictureItem() : DisplayItem(kHidePictureItem) {}
  BOOL Play(CDC* screen, int* index, SceneContext* scene) override;
  ShowItem* CreateNew() const override { return new HidePictureItem; }
};

class LineItem : public ShowItem {
 public:
  LineItem() : ShowItem(kLineItem) {}
  ColourProperty colour;
  PlacementProperty placement;
  int32_t penStyle = 0;
  int32_t penWidth = 1;

  void CopyFrom(const ShowItem& other) override;
  void Transfer(CArchive& ar) override;
  BOOL Prepare() override;
  BOOL Play(CDC* screen, int* index, SceneContext* scene) override;
  ShowItem* CreateNew() const override { return new LineItem; }
};
