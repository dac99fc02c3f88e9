/*
 * Works out how large a picture is, where it goes and which part of it is on the screen, without
 * drawing anything. DisplaySize yields the wanted size or (0, 0), which PlanShow and ShownSize
 * replace by the decoded size. PlanShow picks its rectangle by effect id, so ResolveEffect has to
 * turn the random id 3 into a real one first; it does so by changing the placement itself.
 */
#include "picture/show_picture.h"

#include "framework/random_gen.h"
#include "picture/rgb_image.h"
#include "show/picture_item.h"
#include "show/play_env.h"

// Dividing both sides by the larger ratio keeps the result inside W x H, and enlarges small
// pictures too: 400 x 300 in 800 x 800 gives ratios 0.5 and 0.375, so r is 0.5 and the size 800 x
// 600.
SIZE FitSize(int w, int h, int W, int H) {
  double rx = (double)w / (double)W;
  double ry = (double)h / (double)H;
  double r = rx > ry ? rx : ry;
  SIZE size = {(LONG)((double)w / r), (LONG)((double)h / r)};
  return size;
}

SIZE DisplaySize(const PictureItem& picture, SIZE screen) {
  SIZE none = {0, 0};
  if (picture.IsText()) return none;
  if (picture.fitToScreen) {
    if (picture.keepAspect) return FitSize(picture.decodedWidth, picture.decodedHeight, screen.cx, screen.cy);
    return screen;
  }
  if (picture.displayWidth != 0 || picture.displayHeight != 0) {
    SIZE size = {picture.displayWidth, picture.displayHeight};
    return size;
  }
  return none;
}

SIZE ShownSize(const PictureItem& picture, SIZE screen) {
  SIZE size = DisplaySize(picture, screen);
  if (size.cx == 0 && size.cy == 0) {
    size.cx = picture.decodedWidth;
    size.cy = picture.decodedHeight;
  }
  return size;
}

// With a screen 800 wide and a picture 100 wide, x = -30 gives offset 30, left 0 and width 70; x =
// 750 gives offset 0, left 750 and width 50.
void ClipToScreen(const RECT& rect, int x, int y, SIZE screen, RECT* visible, POINT* offset) {
  int ex = x < 0 ? -x : 0;
  int ey = y < 0 ? -y : 0;
  int left = ex != 0 ? 0 : x;
  int top = ey != 0 ? 0 : y;
  int w = RectWidth(rect) - ex;
  if (w + left > screen.cx) w = screen.cx - left;
  int h = RectHeight(rect) - ey;
  if (h + top > screen.cy) h = screen.cy - top;
  *visible = RECT{left, top, left + w, top + h};
  *offset = POINT{ex, ey};
}

// Once stored, the chosen id is no longer 3, so later calls for this placement return the same
// effect.
int ResolveEffect(PlacementProperty& placement) {
  if (placement.effectId != 3) return placement.effectId;
  PlayEnvironment& env = Env();
  RandomGen gen(((env.TickCount() & 0xFFFFu) << 16) | (uint32_t)env.SystemTimeMilliseconds());
  gen.SetRange(3, 88);
  int effect;
  do {
    effect = gen.Next();
  } while (effect < 4 || effect > 87);
  placement.effectId = effect;
  return effect;
}

ShowPlan PlanShow(const RECT* given, SIZE display, SIZE decoded, int effect, int x, int y, SIZE screen) {
  ShowPlan plan = {{0, 0, 0, 0}, {0, 0}, false};
  if (given) {
    plan.rect = *given;
    return plan;
  }
  SIZE size = (display.cx != 0 || display.cy != 0) ? display : decoded;
  plan.rect = RECT{0, 0, size.cx, size.cy};
  if (effect >= 3 && !IsFadeEffect(effect)) {
    RECT whole = plan.rect;
    ClipToScreen(whole, x, y, screen, &plan.rect, &plan.offset);
    plan.clipped = true;
  }
  return plan;
}
