// The random-order effects with the caller's generator, so that tests can give the order a seed.
#pragma once
#include "framework/random_gen.h"
#include "transitions/effect_canvas.h"

void RunRandomOrderWith(EffectCanvas& canvas, RandomGen& gen, int id, int w, int h, int speed);

// Above this many units (blocks, rows or columns) the pool is not made and the picture is drawn
// in one transfer: 4 Mi units (16 MB of pool) is an 8192 x 8192 picture in 4 x 4 blocks.
const long long kMaxPoolUnits = 1LL << 22;
