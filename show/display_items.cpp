/*
 * Copies, transfers and prepares the items that act on a picture, and the line item. The picture
 * itself is not part of a display item's record: ReadUsers sets it through SetSource once all
 * records are read, so Prepare can check it only after that.
 */
#include "show/display_items.h"

#include "framework/msgbox.h"
#include "show/picture_item.h"

// The source is left alone: the link belongs to the picture's user list, which a copy of the
// settings does not extend.
void DisplayProperty::CopyFrom(const ItemProperty& other) {
  const DisplayProperty& o = static_cast<const DisplayProperty&>(other);
  placement.CopyFrom(o.placement);
  colour.CopyFrom(o.colour);
}

void DisplayProperty::Transfer(CArchive& ar) {
  placement.Transfer(ar);
  colour.Transfer(ar);
}

BOOL DisplayProperty::Prepare() {
  // The type check is what makes the cast in Picture() valid, so rely on Picture() only after
  // Prepare has succeeded.
  if (!source || source->typeId != kPictureItem) {
    AfxMessageBox("You have to choose the image.", MB_ICONSTOP);
    return FALSE;
  }
  return placement.Prepare() && colour.Prepare();
}

PictureItem* DisplayProperty::Picture() const { return static_cast<PictureItem*>(source); }

void DisplayItem::CopyFrom(const ShowItem& other) {
  ShowItem::CopyFrom(other);
  display.CopyFrom(static_cast<const DisplayItem&>(other).display);
}

void DisplayItem::Transfer(CArchive& ar) {
  ShowItem::Transfer(ar);
  display.Transfer(ar);
}

BOOL DisplayItem::Prepare() {
  // PrepareStandard returns early for a disabled item, which therefore needs no picture.
  ItemProperty* properties[] = {&display};
  return PrepareStandard(properties, 1);
}

void LineItem::CopyFrom(const ShowItem& other) {
  ShowItem::CopyFrom(other);
  const LineItem& o = static_cast<const LineItem&>(other);
  colour.CopyFrom(o.colour);
  placement.CopyFrom(o.placement);
  penStyle = o.penStyle;
  penWidth = o.penWidth;
}

void LineItem::Transfer(CArchive& ar) {
  ShowItem::Transfer(ar);
  colour.Transfer(ar);  // the colour comes before the placement here
  placement.Transfer(ar);
  ar.Transfer(penStyle);
  ar.Transfer(penWidth);
}

BOOL LineItem::Prepare() {
  ItemProperty* properties[] = {&colour, &placement};
  return PrepareStandard(properties, 2);
}
