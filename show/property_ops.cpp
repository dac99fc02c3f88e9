// The operations of the properties that run while the show plays: random colours and durations,
// placement from the modes, and one step along a path.
#include <stdint.h>
#include <time.h>

#include "framework/crt_rand.h"
#include "framework/random_gen.h"
#include "show/play_env.h"
#include "show/properties.h"

int32_t NewPropertySeed() {
  CrtSrand(ClockSeconds());
  return CrtRand();
}

// The clock seed shared by PickColour and ResolvePositions; advances the property's seed.
static uint32_t ClockSeed(int32_t& seed) {
  PlayEnvironment& env = Env();
  seed = (int32_t)((uint32_t)seed + 100u);
  CrtSrand((uint32_t)seed);
  int milliseconds = env.SystemTimeMilliseconds();
  int r1 = CrtRand();
  int32_t e = (int32_t)((((uint32_t)(r1 * milliseconds)) & 0xFFFFu) | ((env.TickCount() & 0xFFFFu) << 16));
  int32_t t = env.ProfileTimes();
  int32_t d = CrtRand();
  if (d == 0) d = 2;
  int32_t product = (int32_t)((uint32_t)t * (uint32_t)e);  // wraps as 32-bit arithmetic does
  int32_t quotient = (product == INT32_MIN && d == -1) ? product : product / d;
  uint32_t remainder = env.TickCount() % (uint32_t)d;
  return (uint32_t)quotient + remainder * remainder;
}

void ColourProperty::PickColour() {
  if (!randomColour) return;
  RandomGen gen(ClockSeed(seed));
  gen.SetRange(0, 500);
  int red = gen.Next() % 256;
  int green = gen.Next() % 256;
  int blue = gen.Next() % 256;
  colour = RGB(red, green, blue);
}

void DelayProperty::PickDuration() {
  if (!randomDuration) return;
  CrtSrand(ClockSeconds());
  int32_t previous = duration;
  int64_t difference;
  do {
    duration = (int32_t)(((uint32_t)CrtRand() + (uint32_t)duration) % 3001u);
    difference = (int64_t)duration - previous;
  } while (difference < 150 && difference > -150);
}

static const int kMaxInsideDraws = 1000000;

// (base mod (size + metric)) - size, with the sign of the dividend, never dividing by zero.
static int32_t RandomRemainder(int32_t base, int32_t size, int32_t metric) {
  int64_t span = (int64_t)size + metric;
  if (span == 0) return -size;
  return (int32_t)((int64_t)base % span - size);
}

// One edge by its mode. size is the picture's extent on that axis, metric the screen metric that
// enters the random remainders, res the display resolution; fresh: mode 3 ignores the old value.
static void ResolveEdge(int32_t& value, int32_t mode, int32_t size, int32_t metric, int32_t res,
                        bool fresh, RandomGen& gen) {
  switch (mode) {
    case kModeLeftTop:
      value = 0;
      break;
    case kModeCentre:
      value = res / 2 - size / 2;
      break;
    case kModeRightBottom:
      value = res - size;
      break;
    case kModeRandom: {
      int32_t base = fresh ? gen.Next() : (int32_t)((uint32_t)value + (uint32_t)gen.Next());
      value = RandomRemainder(base, size, metric);
      break;
    }
    case kModeRandomInside:
      // When the screen is not larger than the picture the first miss ends at 0. When it is one
      // pixel larger no whole position lies strictly inside, so the first miss ends at 0 as well;
      // the bound on the draws is a guard that a walk which never lands cannot hang the show.
      for (int draws = 0;; ++draws) {
        value = RandomRemainder((int32_t)((uint32_t)value + (uint32_t)gen.Next()), size, metric);
        if (value > 0 && value < res - size) break;
        if (res - size < 2 || draws >= kMaxInsideDraws) {
          value = 0;
          break;
        }
      }
      break;
    default:
      break;
  }
}

void PlacementProperty::ResolvePositions(int32_t w, int32_t h) {
  RandomGen gen(ClockSeed(seed));
  gen.SetRange((uint32_t)-5000, 5000);  // unsigned bounds: refused, the full range stays
  if (!freePath && (startXMode != kModeStored || startYMode != kModeStored ||
                    endXMode != kModeStored || endYMode != kModeStored)) {
    PlayEnvironment& env = Env();
    int32_t cx = env.ScreenMetricX(), cy = env.ScreenMetricY();
    int32_t sx = env.HorzRes(), sy = env.VertRes();
    ResolveEdge(startX, startXMode, w, cx, sx, true, gen);
    ResolveEdge(startY, startYMode, h, cy, sy, false, gen);
    ResolveEdge(endX, endXMode, w, cx, sx, false, gen);
    ResolveEdge(endY, endYMode, h, cy, sy, false, gen);
  }
  horizontal = startX != endX ? 1 : 0;
  if ((startX > endX && stepX > 0) || (startX < endX && stepX < 0)) stepX = -stepX;
  if ((startY > endY && stepY > 0) || (startY < endY && stepY < 0)) stepY = -stepY;
  currentX = startX;
  currentY = startY;
}

static bool StopTest(int32_t a, int32_t kind, int32_t b) {
  switch (kind) {
    case 0: return a > b;
    case 1: return a < b;
    case 2: return a == b;
    case 3: return a != b;
    default: return false;
  }
}

// (a - b) * (c - d) / (e - f) + g in 32-bit arithmetic that wraps instead of overflowing.
static int32_t Interpolate(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g) {
  int32_t num = (int32_t)((uint32_t)(a - b) * (uint32_t)(c - d));
  int32_t den = (int32_t)((uint32_t)e - (uint32_t)f);
  int32_t q = (den == -1 && num == INT32_MIN) ? num : num / den;
  return (int32_t)((uint32_t)q + (uint32_t)g);
}

BOOL PlacementProperty::Step() {
  int32_t dx, dy;
  if (freePath) {
    dx = stepX;
    dy = stepY;
  } else if (horizontal) {
    dx = stepX;
    dy = 0;
  } else {
    dx = 0;
    dy = stepX;  // a straight vertical path moves by stepX as well
  }
  currentX = (int32_t)((uint32_t)currentX + (uint32_t)dx);
  currentY = (int32_t)((uint32_t)currentY + (uint32_t)dy);

  if (freePath) {
    bool tx = StopTest(currentX, stopXTest, stopX);
    bool ty = StopTest(currentY, stopYTest, stopY);
    return (stopWhenBoth ? (tx && ty) : (tx || ty)) ? TRUE : FALSE;
  }
  if (horizontal) {
    if (endX == startX) return TRUE;
    currentY = Interpolate(endY, startY, currentX, endX, endX, startX, endY);
    if (currentX == endX) return TRUE;
    return (stepX > 0 ? currentX > endX : currentX < endX) ? TRUE : FALSE;
  }
  if (endY == startY) return TRUE;
  currentX = Interpolate(endX, startX, currentY, endY, endY, startY, endX);
  if (currentY == endY) return TRUE;
  return (stepX > 0 ? currentY > endY : currentY < endY) ? TRUE : FALSE;
}
