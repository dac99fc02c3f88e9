#include "transitions/transition_engine.h"
#include "transitions/effect_families.h"

// Each effect id's family draws it; ids without a family (outside 4..87) draw nothing.
static const EffectFamilyEntry kFamilyEntries[FamilyCount] = {
    nullptr,      // FamilyNone
    RunPixelEffect, // FamilyPixel
    RunRandomOrder, // FamilyRandomOrder
    RunLineWipe,  // FamilyLineWipe
    RunCellPattern, // FamilyCellPattern
    RunSlide,     // FamilySlide
    RunUncoverPush, // FamilyUncoverPush
    RunSnake,     // FamilySnake
    RunDiagonal,  // FamilyDiagonal
    RunRoll,      // FamilyRoll
};

void RunEffect(EffectCanvas& canvas, int id, int w, int h, int speed) {
  EffectFamilyEntry entry = kFamilyEntries[FamilyOfEffect(id)];
  if (entry) entry(canvas, id, w, h, speed);
}

void TransitionEngine::Run(EffectCanvas& canvas, POINT& position, int speed, int sourceX,
                           int sourceY) {
  const int w = Width(), h = Height();
  canvas.Compose(w, h, sourceX, sourceY);
  // A picture cut at the left or top edge starts at the screen's edge.
  if (sourceX != 0) position.x = 0;
  if (sourceY != 0) position.y = 0;
  canvas.originX = position.x;
  canvas.originY = position.y;
  RunEffect(canvas, effectId, w, h, speed);
}
