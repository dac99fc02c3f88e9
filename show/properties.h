// The five shared property classes: colour, delay, loop, playback and placement. Each one's record
// is its Transfer; the operations that run while the show plays (PickColour, PickDuration,
// ResolvePositions, Step) are in property_ops.cpp.
#pragma once
#include "show/item.h"

class ColourProperty : public ItemProperty {
 public:
  ColourProperty();
  COLORREF colour = 0;
  int32_t rasterMode = 0;
  int32_t randomColour = 0;
  int32_t useScreenColour = 1;
  int32_t seed;  // run-time

  void CopyFrom(const ItemProperty& other) override;
  void Transfer(CArchive& ar) override;
  // Draws a new colour when randomColour is set.
  void PickColour();
};

class DelayProperty : public ItemProperty {
 public:
  int32_t duration = 0;  // milliseconds
  int32_t randomDuration = 0;

  void CopyFrom(const ItemProperty& other) override;
  void Transfer(CArchive& ar) override;
  // Draws a new duration (0..3000 ms, at least 150 ms from the last) when randomDuration is set.
  void PickDuration();
};

class LoopProperty : public ItemProperty {
 public:
  int32_t passes = 1;
  int32_t forever = 0;
  int32_t passCounter = 0;  // run-time

  void CopyFrom(const ItemProperty& other) override;
  void Transfer(CArchive& ar) override;
  BOOL Prepare() override {
    passCounter = 0;
    return TRUE;
  }
};

class PlaybackProperty : public LoopProperty {
 public:
  int32_t waitUntilDone = 0;
  int32_t repeat = 0;
  int32_t videoX = 0, videoY = 0;

  void CopyFrom(const ItemProperty& other) override;
  void Transfer(CArchive& ar) override;
};

// Placement modes of the four edges.
enum PlacementMode {
  kModeLeftTop = 0, kModeCentre = 1, kModeRightBottom = 2, kModeRandom = 3, kModeRandomInside = 4,
  kModeStored = 5
};

class PlacementProperty : public ItemProperty {
 public:
  PlacementProperty();
  int32_t startX = 0, startY = 0;
  int32_t endX = 0, endY = 0;
  int32_t stopX = 0, stopY = 0;
  int32_t stepX = 1, stepY = 1;
  int32_t currentX = 0, currentY = 0;  // run-time
  int32_t startXMode = kModeStored, startYMode = kModeStored;
  int32_t endXMode = kModeStored, endYMode = kModeStored;
  int32_t stopXTest = 0, stopYTest = 0;
  int32_t stopWhenBoth = 0;
  int32_t moveSpeed = 100000;
  int32_t lineDelay = 2000;
  int32_t effectId = 0;
  int32_t effectSpeed = 100;
  int32_t freePath = 0;
  int32_t horizontal = 1;
  int32_t lineByLine = 0;
  int32_t repaintFromScreen = 0;
  int32_t saveBackground = 0;
  int32_t seed;  // run-time

  void CopyFrom(const ItemProperty& other) override;
  void Transfer(CArchive& ar) override;
  // Sets the positions from the modes for a picture of size (w, h), the direction and the start.
  void ResolvePositions(int32_t w, int32_t h);
  // Advances currentX/currentY by one step; TRUE when the path has ended.
  BOOL Step();

 private:
  void TransferPath(CArchive& ar);  // start .. lineByLine, common to every block
};

// The default seed of a new colour or placement property: a C run-time random number drawn after
// seeding with the calendar time.
int32_t NewPropertySeed();
