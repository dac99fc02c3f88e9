#include "transitions/transition_engine.h"
#include "transitions/gdi_canvas_win32.h"

void TransitionEngine::SetGeometry(const RECT* rect, HBRUSH background, DWORD rasterOp) {
  target = rect;
  brush = background;
  rop = rasterOp;
}

void TransitionEngine::SetSurfaces(HDC work, HDC picture) {
  workDC = work;
  pictureDC = picture;
}

void TransitionEngine::Run(HDC screen, EffectClock& thread, POINT& position, int speed,
                           int sourceX, int sourceY) {
  GdiCanvas canvas(screen, workDC, pictureDC, thread);
  canvas.brush = brush;
  canvas.rop = rop;
  canvas.pictureBitmap = pictureBitmap;
  try {
    Run(canvas, position, speed, sourceX, sourceY);
  } catch (const EffectStopped&) {
    // the show is ending and its window going away: the rest of the effect is not drawn
  }
  PresentDrawing();  // the last frame, whose wait may have left it unpresented (or had none)
}
