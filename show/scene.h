// SceneContext: what a playing item may ask of the show thread that plays it. The Windows show
// thread implements it over its events, its calibrated wait and the saver window; tests implement it
// to record what items do.
#pragma once
#include "framework/cstring.h"
#include "framework/wintypes.h"

class CDC;

class SceneContext {
 public:
  virtual ~SceneContext() = default;
  // The stop event, tested with a zero time-out.
  virtual bool StopRequested() = 0;
  virtual void SleepMs(DWORD milliseconds) = 0;
  // Busy wait of (scale - count) x 10 microseconds against the machine's calibration.
  virtual void CalibratedWait(int count, int scale) = 0;
  // The saver window's fill colour: stored, and the screen repainted with it at once.
  virtual void SetFill(COLORREF colour) = 0;
  virtual COLORREF GetFillColour() = 0;
  virtual void SetLink(const CString& url, int key) = 0;
  virtual void ClearLink() = 0;
};
