// LineItem: a straight line in the item's pen between its resolved end points.
#include <windows.h>

#include "framework/dc_win32.h"
#include "show/display_items.h"

BOOL LineItem::Play(CDC* screen, int*, SceneContext*) {
  if (!screen) return TRUE;
  placement.ResolvePositions(0, 0);
  colour.PickColour();
  HDC dc = screen->m_hDC;
  HPEN pen = CreatePen(penStyle, penWidth, colour.colour);
  HGDIOBJ previous = pen ? SelectObject(dc, pen) : nullptr;
  MoveToEx(dc, placement.startX, placement.startY, nullptr);
  LineTo(dc, placement.endX, placement.endY);
  if (previous) SelectObject(dc, previous);
  if (pen) DeleteObject(pen);
  return TRUE;
}
