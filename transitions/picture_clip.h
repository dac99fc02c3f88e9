// Transfers clipped to the picture, for the families whose bands, slivers and runs reach past
// W x H: only the part that lies inside the picture on both sides (screen and source) is drawn, so
// nothing outside the picture's area is read or changed, whatever the size of the work bitmap.
// A transfer that keeps no pixel is not made.
#pragma once
#include "transitions/effect_canvas.h"

struct PictureClip {
  EffectCanvas& c;
  int w, h;

  // (x, y, dw, dh) from the work picture at (sx, sy), or from the snapshot.
  void Draw(int x, int y, int dw, int dh, int sx, int sy) const;
  void FromSnapshot(int x, int y, int dw, int dh, int sx, int sy) const;
  void Same(int x, int y, int dw, int dh) const { Draw(x, y, dw, dh, x, y); }
  void Full() const { Draw(0, 0, w, h, 0, 0); }

private:
  bool Clip(int& x, int& y, int& dw, int& dh, int& sx, int& sy) const;
};
