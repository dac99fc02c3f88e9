/*
 * Copies and serializes the properties that items share. Each Transfer serves loading and saving
 * with one field order, so that order is the file format; run-time values such as the seeds and
 * passCounter stay out of it. Playback and placement also depend on ShowVersion(), and placement
 * translates its modes to and from the flags of older blocks.
 */
#include "show/properties.h"

#include "show/show_version.h"

ColourProperty::ColourProperty() : seed(NewPropertySeed()) {}

// The seed is not copied, so each property goes on from its own random state.
void ColourProperty::CopyFrom(const ItemProperty& other) {
  const ColourProperty& o = static_cast<const ColourProperty&>(other);
  colour = o.colour;
  rasterMode = o.rasterMode;
  randomColour = o.randomColour;
  useScreenColour = o.useScreenColour;
}

void ColourProperty::Transfer(CArchive& ar) {
  ar.Transfer(colour);
  ar.Transfer(rasterMode);
  ar.Transfer(randomColour);
  ar.Transfer(useScreenColour);
}

void DelayProperty::CopyFrom(const ItemProperty& other) {
  const DelayProperty& o = static_cast<const DelayProperty&>(other);
  duration = o.duration;
  randomDuration = o.randomDuration;
}

void DelayProperty::Transfer(CArchive& ar) {
  ar.Transfer(duration);
  ar.Transfer(randomDuration);
}

void LoopProperty::CopyFrom(const ItemProperty& other) {
  const LoopProperty& o = static_cast<const LoopProperty&>(other);
  passes = o.passes;
  forever = o.forever;
}

void LoopProperty::Transfer(CArchive& ar) {
  ar.Transfer(passes);
  ar.Transfer(forever);
}

void PlaybackProperty::CopyFrom(const ItemProperty& other) {
  LoopProperty::CopyFrom(other);
  const PlaybackProperty& o = static_cast<const PlaybackProperty&>(other);
  waitUntilDone = o.waitUntilDone;
  repeat = o.repeat;
  videoX = o.videoX;
  videoY = o.videoY;
}

void PlaybackProperty::Transfer(CArchive& ar) {
  // The loop fields lead the playback record, so a change to LoopProperty::Transfer shifts this
  // one too.
  LoopProperty::Transfer(ar);
  ar.Transfer(waitUntilDone);
  ar.Transfer(repeat);
  // Shows before 2.1 hold no video position; loading one leaves both values as they were, 0 in a
  // new property.
  if (ShowVersion() >= 2.1f) {
    ar.Transfer(videoX);
    ar.Transfer(videoY);
  }
}

PlacementProperty::PlacementProperty() : seed(NewPropertySeed()) {}

void PlacementProperty::CopyFrom(const ItemProperty& other) {
  const PlacementProperty& o = static_cast<const PlacementProperty&>(other);
  // everything but the seed, the current position included: a display item hands its resolved
  // placement to its picture this way
  int32_t keepSeed = seed;
  *this = o;
  // The assignment above replaced the seed as well; without this line both properties would go on
  // from the same one.
  seed = keepSeed;
}

// The archive order differs from the declaration order (steps come before stops, for instance).
// Every block calls this, so reordering or adding a field would break all stored versions at once.
void PlacementProperty::TransferPath(CArchive& ar) {
  int32_t* fields[] = {&startX, &startY, &endX, &endY, &stepX, &stepY, &horizontal, &stopXTest,
                       &stopX, &stopY, &stopWhenBoth, &stopYTest, &freePath, &moveSpeed,
                       &lineDelay, &lineByLine};
  for (int32_t* f : fields) ar.Transfer(*f);
}

void PlacementProperty::Transfer(CArchive& ar) {
  const float v = ShowVersion();
  int32_t* modes[4] = {&startXMode, &startYMode, &endXMode, &endYMode};
  // Old blocks store each edge's mode as two flags: A (random) and B (centred, wins over A).
  int32_t flagA[4] = {0, 0, 0, 0}, flagB[4] = {0, 0, 0, 0};
  if (ar.IsLoading()) {
    // The older blocks lack some of these fields, so loading starts from defaults instead of
    // keeping stale values.
    effectId = 0;
    effectSpeed = 100;
    repaintFromScreen = 0;
    saveBackground = 0;
  } else {
    for (int e = 0; e < 4; ++e) {
      // Two flags can express only random, centred or neither: kModeRightBottom becomes 0/0 and
      // loads from an old block as kModeStored.
      flagA[e] = *modes[e] == kModeRandom;
      flagB[e] = *modes[e] == kModeCentre;
    }
  }

  if (v == 1.0f) {
    for (int32_t& a : flagA) ar.Transfer(a);
    TransferPath(ar);
  }
  // The eight-flag blocks; their version ranges overlap, and overlapping blocks follow each other.
  const bool withEffect[3] = {false, true, true}, withSpeed[3] = {false, false, true};
  // Version 2.05, for example, satisfies the first two tests, so two full blocks follow each
  // other; on loading, the second overwrites the values of the first. Both must still be read to
  // keep the archive position right.
  const bool present[3] = {v > 1.1f && v < 2.1f, v > 2.0f && v < 3.0f, v > 2.9f && v < 3.2f};
  for (int block = 0; block < 3; ++block) {
    if (!present[block]) continue;
    for (int32_t& a : flagA) ar.Transfer(a);
    for (int32_t& b : flagB) ar.Transfer(b);
    TransferPath(ar);
    ar.Transfer(repaintFromScreen);
    ar.Transfer(saveBackground);
    if (withEffect[block]) ar.Transfer(effectId);
    if (withSpeed[block]) ar.Transfer(effectSpeed);
  }
  // Has to come after the flag blocks and before the newer block: above 3.2 the flags are all 0,
  // so this sets kModeStored, and the modes read next replace it.
  if (ar.IsLoading())
    for (int e = 0; e < 4; ++e) *modes[e] = flagB[e] ? kModeCentre : flagA[e] ? kModeRandom : kModeStored;

  if (v > 3.2f) {
    for (int32_t* m : modes) ar.Transfer(*m);
    TransferPath(ar);
    ar.Transfer(repaintFromScreen);
    ar.Transfer(saveBackground);
    ar.Transfer(effectId);
    ar.Transfer(effectSpeed);
  }
}
