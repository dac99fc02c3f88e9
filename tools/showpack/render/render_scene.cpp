/*
 * Turns drawing and waiting into simulated time. A drawing call changes the pixels first and then
 * adds its modelled cost to a pending sum; each wait or sleep, of the canvas or the scene, pays
 * that sum into the clock before its own length.
 */
#include "tools/showpack/render/render_scene.h"

void RenderCanvas::Drew(int w, int h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  // A full 1024 x 768 transfer costs 1.5 + 314.6 + 13.8, about 330 microseconds.
  pendingUs_ += kTransferMicroseconds + (double)w * h * kPixelMicroseconds + h * kRowMicroseconds;
  clock_.Drew();
}

void RenderCanvas::Draw(int x, int y, int w, int h, int sx, int sy) {
  SoftwareCanvas::Draw(x, y, w, h, sx, sy);
  Drew(w, h);
}
void RenderCanvas::DrawFromSnapshot(int x, int y, int w, int h, int sx, int sy) {
  SoftwareCanvas::DrawFromSnapshot(x, y, w, h, sx, sy);
  Drew(w, h);
}
void RenderCanvas::FillBlack(int x, int y, int w, int h) {
  SoftwareCanvas::FillBlack(x, y, w, h);
  Drew(w, h);
}
void RenderCanvas::PutScreen(const BYTE* rgb, int w, int h) {
  SoftwareCanvas::PutScreen(rgb, w, h);
  Drew(w, h);
}
void RenderCanvas::PutFade() {
  SoftwareCanvas::PutFade();
  Drew(picture.width, picture.height);
}

void RenderCanvas::ChargeDrawing() {
  const double us = pendingUs_;
  pendingUs_ = 0;
  clock_.Advance(us);
}

void RenderCanvas::FrameWait(int speed, double scale) {
  SoftwareCanvas::FrameWait(speed, scale);
  ChargeDrawing();
  // Paying for the drawing may already reach the end of the span; the wait, which can wrap to a
  // very long one, is then skipped.
  if (!clock_.Over()) clock_.Advance(CalibratedWaitMicroseconds((DWORD)speed, scale, kTypicalLoopsPerSecond));
}

void RenderCanvas::Sleep(DWORD ms) {
  ChargeDrawing();
  clock_.Advance(ms * 1000.0);
}

void RenderScene::CalibratedWait(DWORD count, const double& scale) {
  canvas_.ChargeDrawing();
  if (!clock_.Over()) clock_.Advance(CalibratedWaitMicroseconds(count, scale, kTypicalLoopsPerSecond));
}

void RenderScene::SleepMs(DWORD milliseconds) {
  canvas_.ChargeDrawing();
  clock_.Advance(milliseconds * 1000.0);
}

void RenderScene::SetFill(COLORREF colour) {
  fill_ = colour;
  canvas_.screen.Fill(colour);
  canvas_.Drew(canvas_.screen.width, canvas_.screen.height);
}
