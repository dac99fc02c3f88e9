// SceneContext: what a playing item may ask of the show thread that plays it. The Windows show
// thread implements it over its events, its calibrated wait and the saver window; tests implement it
// to record what items do.
#pragma once
#include "framework/cstring.h"
#include "framework/wintypes.h"
#include "transitions/effect_canvas.h"

class CDC;
struct MediaPlayers;

// The stop test and the calibrated wait come from EffectClock, which the transitions use too.
class SceneContext : public EffectClock {
 public:
  virtual ~SceneContext() = default;
  virtual void SleepMs(DWORD milliseconds) = 0;
  // The saver window's fill colour: stored, and the screen repainted with it at once.
  virtual void SetFill(COLORREF colour) = 0;
  virtual COLORREF GetFillColour() = 0;
  virtual void SetLink(const CString& url, int key) = 0;
  virtual void ClearLink() = 0;
  // The show's media players (Windows only); nullptr where nothing can play.
  virtual MediaPlayers* Media() { return nullptr; }
};
