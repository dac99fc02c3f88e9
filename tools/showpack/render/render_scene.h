// The show thread of a rendered show: a SceneContext whose waits and sleeps advance the simulated
// clock, whose stop is the end of the rendered span, and whose screen is a pixel buffer; the
// effects draw on it through RenderCanvas, whose frame waits and drawing cost time as well. It is
// also the play environment (screen size, ticks and system milliseconds from the clock).
#pragma once
#include "show/play_env.h"
#include "show/scene.h"
#include "tools/showpack/render/render_clock.h"
#include "transitions/software_canvas.h"

class RenderCanvas : public SoftwareCanvas {
 public:
  explicit RenderCanvas(RenderClock& clock) : clock_(clock) {}
  void Draw(int x, int y, int w, int h, int sx, int sy) override;
  void DrawFromSnapshot(int x, int y, int w, int h, int sx, int sy) override;
  void FillBlack(int x, int y, int w, int h) override;
  void PutScreen(const BYTE* rgb, int w, int h) override;
  void PutFade() override;
  void FrameWait(int speed, double scale) override;
  bool StopRequested() override { return clock_.Over(); }
  DWORD TickCount() override { return clock_.TickCount(); }
  void Sleep(DWORD ms) override;
  // The drawing cost gathered since the last wait, as time.
  void ChargeDrawing();
  // A transfer of w x h pixels (the effects' own, and the display steps', fills' and lines').
  void Drew(int w, int h);

 private:
  RenderClock& clock_;
  double pendingUs_ = 0;
};

class RenderScene : public SceneContext, public PlayEnvironment {
 public:
  RenderScene(RenderClock& clock, RenderCanvas& canvas) : clock_(clock), canvas_(canvas) {}
  // SceneContext
  void CalibratedWait(DWORD count, const double& scale) override;
  BOOL StopRequested() override { return clock_.Over(); }
  void SleepMs(DWORD milliseconds) override;
  void SetFill(COLORREF colour) override;
  COLORREF GetFillColour() override { return fill_; }
  void SetLink(const CString&, int) override {}
  void ClearLink() override {}
  // PlayEnvironment
  int ScreenMetricX() override { return canvas_.screen.width; }
  int ScreenMetricY() override { return canvas_.screen.height; }
  int HorzRes() override { return canvas_.screen.width; }
  int VertRes() override { return canvas_.screen.height; }
  DWORD TickCount() override { return clock_.TickCount(); }
  int SystemTimeMilliseconds() override { return (int)(clock_.TickCount() % 1000); }
  int ProfileTimes() override { return 0; }

 private:
  RenderClock& clock_;
  RenderCanvas& canvas_;
  COLORREF fill_ = 0;
};
