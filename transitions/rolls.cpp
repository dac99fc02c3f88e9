// Rolls: the new picture unrolls like a sheet with a curl at its leading edge, a tenth of the
// picture wide (high). Behind the curl the lines are final; inside it they show the picture's
// lines in reverse order; ahead of it the old picture stays.
#include "transitions/effect_families.h"
#include "transitions/effect_ids.h"
#include "transitions/picture_clip.h"

namespace {

struct Roll {
  unsigned char id;
  bool columns;
  bool fromFar;  // index k is line L - k: index 0 lies just past the picture
  bool both;     // index k handles line k and line L - k, rolling to the centre
  unsigned char waitEvery;  // processed indices per wait; 0: one wait per frame, enlarged scale
};

const Roll kRolls[] = {
    {RollRight, true, false, false, 75},          {RollLeft, true, true, false, 75},
    {RollDown, false, false, false, 0},           {RollUp, false, true, false, 0},
    {RollColumnsToCentre, true, false, true, 50}, {RollRowsToCentre, false, false, true, 0},
};

struct Lines {
  const PictureClip& pic;
  bool columns;
  // Column (row) at from column (row) source.
  void Line(int at, int source) const {
    if (columns)
      pic.Draw(at, 0, 1, pic.h, source, 0);
    else
      pic.Draw(0, at, pic.w, 1, 0, source);
  }
};

void RunRollMember(const PictureClip& pic, const Roll& m, int speed) {
  const Lines lines{pic, m.columns};
  const int len = m.columns ? pic.w : pic.h;
  const int curl = (int)(len * 0.1);
  // Indices below the limit are drawn mirrored; the far-edge members take one frame more so
  // that line 0 becomes final.
  const int limit = m.both ? len / 2 + 1 : len;
  const int frames = curl + limit + (m.fromFar ? 1 : 0);
  if (frames <= 0) return;
  const double scale = kFrameScale * ((1100 - speed) / 1000 + 2);
  int s = 0;  // the last index known to be final
  unsigned n = 0;
  for (int f = 0; f < frames; ++f) {
    if (s < f) {
      const int b = f - curl > 0 ? f - curl : 0;  // the curl's trailing edge
      for (int k = s; k < f; ++k) {
        const bool isFinal = k <= b;
        const int source = isFinal ? k : f + b - k;
        if (isFinal) s = k;
        if (isFinal || k < limit) {
          if (m.both || !m.fromFar) lines.Line(k, source);
          if (m.both || m.fromFar) lines.Line(len - k, len - source);
        }
        if (m.waitEvery && ++n % m.waitEvery == 0) pic.c.FrameWait(speed);
      }
    }
    if (!m.waitEvery) pic.c.FrameWait(speed, scale);
  }
  // Without a curl the last line is never reached.
  if (curl == 0) pic.Full();
}

}  // namespace

void RunRoll(EffectCanvas& canvas, int id, int w, int h, int speed) {
  const PictureClip pic{canvas, w, h};
  for (const Roll& m : kRolls)
    if (m.id == id) RunRollMember(pic, m, speed);
}
