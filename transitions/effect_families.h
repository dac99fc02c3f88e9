// The entry of each effect family: draws effect id over w x h at the canvas origin, with frame
// waits at the given speed. Each family knows its own members' waits and ends.
#pragma once
#include "transitions/effect_canvas.h"

typedef void (*EffectFamilyEntry)(EffectCanvas& canvas, int id, int w, int h, int speed);

void RunLineWipe(EffectCanvas& canvas, int id, int w, int h, int speed);

// Stands in for a family whose frames are not drawn yet: shows the effect's final picture in one
// transfer (the black fill for FadeToBlack).
void RunAtOnce(EffectCanvas& canvas, int id, int w, int h, int speed);
