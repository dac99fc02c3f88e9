// The entry of each effect family: draws effect id over w x h at the canvas origin, with frame
// waits at the given speed. Each family knows its own members' waits and ends.
#pragma once
#include "transitions/effect_canvas.h"

typedef void (*EffectFamilyEntry)(EffectCanvas& canvas, int id, int w, int h, int speed);

void RunLineWipe(EffectCanvas& canvas, int id, int w, int h, int speed);
void RunRandomOrder(EffectCanvas& canvas, int id, int w, int h, int speed);
void RunCellPattern(EffectCanvas& canvas, int id, int w, int h, int speed);
void RunSlide(EffectCanvas& canvas, int id, int w, int h, int speed);
void RunUncoverPush(EffectCanvas& canvas, int id, int w, int h, int speed);
void RunPixelEffect(EffectCanvas& canvas, int id, int w, int h, int speed);
void RunSnake(EffectCanvas& canvas, int id, int w, int h, int speed);
void RunDiagonal(EffectCanvas& canvas, int id, int w, int h, int speed);
void RunRoll(EffectCanvas& canvas, int id, int w, int h, int speed);

