// The transition engine: one per display step; draws the composed picture over the old screen by
// one of the numbered effects, frame by frame. It borrows everything it is given and owns nothing.
#pragma once
#include "framework/wintypes.h"
#include "transitions/effect_canvas.h"
#include "transitions/effect_ids.h"

// Draws effect id over w x h at the canvas origin; ids outside 4..87 draw nothing.
void RunEffect(EffectCanvas& canvas, int id, int w, int h, int speed);

class TransitionEngine {
public:
  explicit TransitionEngine(int effectId) : effectId(effectId) {}

  // The portable core of Run: compose, move the position for cut pictures, dispatch. Uses only the
  // target rectangle of SetGeometry; the canvas supplies the surfaces.
  void Run(EffectCanvas& canvas, POINT& position, int speed, int sourceX, int sourceY);
  void SetTarget(const RECT* rect) { target = rect; }

#ifdef _WIN32
  void SetGeometry(const RECT* rect, HBRUSH brush, DWORD rop);
  void SetSurfaces(HDC work, HDC picture);
  void SetPictureBitmap(HBITMAP bitmap) { pictureBitmap = bitmap; }
  // Draws on screen; thread lends the calibrated wait and the stop event. speed is 1100 - the
  // item's speed; position may come back with x or y set to 0 (see the portable Run).
  void Run(HDC screen, EffectClock& thread, POINT& position, int speed, int sourceX, int sourceY);
#endif

  int Width() const { return target ? target->right - target->left : 0; }
  int Height() const { return target ? target->bottom - target->top : 0; }

  int effectId;

private:
  const RECT* target = nullptr;
#ifdef _WIN32
  HBRUSH brush = nullptr;
  DWORD rop = SRCCOPY;
  HDC workDC = nullptr;
  HDC pictureDC = nullptr;
  HBITMAP pictureBitmap = nullptr;
#endif
};
