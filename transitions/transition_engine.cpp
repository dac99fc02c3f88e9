#include "transitions/transition_engine.h"
#include "transitions/effect_families.h"

// Families still drawn at once: pixel effects, random-order, cell patterns, slides and staircases,
// uncover and push, snakes and spirals, diagonal reveals, rolls.
static const EffectFamilyEntry kFamilyEntries[FamilyCount] = {
    nullptr,      // FamilyNone
    RunAtOnce,    // FamilyPixel
    RunAtOnce,    // FamilyRandomOrder
    RunLineWipe,  // FamilyLineWipe
    RunAtOnce,    // FamilyCellPattern
    RunAtOnce,    // FamilySlide
    RunAtOnce,    // FamilyUncoverPush
    RunAtOnce,    // FamilySnake
    RunAtOnce,    // FamilyDiagonal
    RunAtOnce,    // FamilyRoll
};

void RunAtOnce(EffectCanvas& canvas, int id, int w, int h, int) {
  if (id == FadeToBlack)
    canvas.FillBlack(0, 0, w, h);
  else
    canvas.Draw(0, 0, w, h, 0, 0);
}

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
