// An EffectCanvas that records every call in order, for exact tests of an effect's transfers and
// waits. It draws nothing; the fake clock advances only by Sleep.
#pragma once
#include <vector>
#include "transitions/effect_canvas.h"

struct RecordedCall {
  enum Kind : char {
    Compose = 'C', Draw = 'D', Snapshot = 'S', FromSnapshot = 'F', Release = 'R', Black = 'B',
    Wait = 'W', StopTest = 'T', Sleep = 'Z', BeginMorph = 'm', PutMorph = 'p', EndMorph = 'n',
    BeginFade = 'f', PutFade = 'u', EndFade = 'e'
  };
  Kind kind;
  int x, y, w, h, sx, sy;  // Wait: x = speed; Sleep: x = ms; Compose: w, h, sx, sy
  double scale;            // Wait only
  bool operator==(const RecordedCall& o) const {
    return kind == o.kind && x == o.x && y == o.y && w == o.w && h == o.h && sx == o.sx &&
           sy == o.sy && scale == o.scale;
  }
};

class EffectRecorder : public EffectCanvas {
public:
  void Compose(int w, int h, int sx, int sy) override { Add(RecordedCall::Compose, 0, 0, w, h, sx, sy); }
  void Draw(int x, int y, int w, int h, int sx, int sy) override { Add(RecordedCall::Draw, x, y, w, h, sx, sy); }
  void TakeSnapshot(int w, int h) override { Add(RecordedCall::Snapshot, 0, 0, w, h); }
  void DrawFromSnapshot(int x, int y, int w, int h, int sx, int sy) override {
    Add(RecordedCall::FromSnapshot, x, y, w, h, sx, sy);
  }
  void ReleaseSnapshot() override { Add(RecordedCall::Release); }
  void FillBlack(int x, int y, int w, int h) override { Add(RecordedCall::Black, x, y, w, h); }
  void FrameWait(int speed, double scale) override;
  bool StopRequested() override;
  DWORD TickCount() override { return ticks; }
  void Sleep(DWORD ms) override;
  bool BeginMorph(int w, int h, MorphBits& bits) override;  // both all zero
  void PutMorph() override { Add(RecordedCall::PutMorph); }
  void EndMorph() override { Add(RecordedCall::EndMorph); }
  bool BeginFade(FadeBits& bits) override;
  void PutFade() override { Add(RecordedCall::PutFade); }
  void EndFade() override { Add(RecordedCall::EndFade); }

  int Count(RecordedCall::Kind kind) const;

  std::vector<RecordedCall> calls;
  bool stopRequested = false;
  DWORD ticks = 0;
  int fadeWidth = 0, fadeHeight = 0;  // BeginFade fails while either is 0

private:
  void Add(RecordedCall::Kind kind, int x = 0, int y = 0, int w = 0, int h = 0, int sx = 0,
           int sy = 0, double scale = 0) {
    calls.push_back(RecordedCall{kind, x, y, w, h, sx, sy, scale});
  }
  std::vector<BYTE> fadeBytes, morphBytes;
};
