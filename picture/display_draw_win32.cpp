// The engine's drawing at once for the display step: plain, tiled and stretched pictures composed
// in the work DC, then put on the screen in one transfer.
#include "picture/show_picture_win32.h"
#include "transitions/transition_engine.h"

void TransitionEngine::ComposeDirect() {
  const int W = Width(), H = Height();
  if (effectId == 0) {
    Compose(0, 0);
    return;
  }
  if (effectId != 1 && effectId != 2) return;
  const SIZE S = ScreenSize();
  RECT screen = {0, 0, S.cx, S.cy};
  FillRect(workDC, &screen, brush);
  if (effectId == 2) {
    StretchBlt(workDC, 0, 0, S.cx, S.cy, pictureDC, 0, 0, W, H, SRCCOPY);
    return;
  }
  if (W <= 0 || H <= 0) return;
  for (int c = 0; c <= S.cx / W; ++c)
    for (int r = 0; r <= S.cy / H; ++r) BitBlt(workDC, c * W, r * H, W, H, pictureDC, 0, 0, rop);
}

void TransitionEngine::PresentDirect(HDC screen, bool rectGiven, POINT position) {
  if (effectId == 0) {
    const POINT at = rectGiven && target ? POINT{target->left, target->top} : position;
    BitBlt(screen, at.x, at.y, Width(), Height(), workDC, 0, 0, SRCCOPY);
    return;
  }
  const SIZE S = ScreenSize();
  BitBlt(screen, 0, 0, S.cx, S.cy, workDC, 0, 0, SRCCOPY);
}
