// Whole-block moves shared by the slides and the uncover and push effects: each member is a row of
// a table whose blocks are written as terms of the frame's counters, run by one of two loops
// (a straight counter j, or the diagonal stepping of two float counters).
#pragma once
#include <stddef.h>
#include "transitions/effect_canvas.h"

// The terms a block coordinate is made of; x and y are the frame's truncated counters (a straight
// member's j is x when it walks columns, y when it walks rows).
enum BlockTerm : unsigned char { T0, T1, TW, TH, TX, TY, TWX, THY, TX1, TY1 };

// draw (x, y, w, h) from (sx, sy), from the work picture or from the snapshot.
struct MovedBlock {
  bool fromSnapshot;
  unsigned char x, y, w, h, sx, sy;
};

enum MoverFlag : unsigned short {
  MoveStraight = 1,     // counter j = 0 (or 1) ... W or H, one frame wait after every frame
  MoveColumns = 2,      // straight: j walks x (0 ... W) instead of y
  MoveFromOne = 4,      // straight: j starts at 1
  MoveSnapshot = 8,     // takes the snapshot of the old picture first, releases it at the end
  MoveFullCopy = 16,    // ends with draw (0, 0, W, H) from (0, 0)
  MoveXFalls = 32,      // diagonal: X runs W -> 0 (else 0 -> W)
  MoveYFalls = 64,      // diagonal: Y runs H -> 0 (else 0 -> H)
  MoveXStrict = 128,    // diagonal go-on test of a rising X: X < W (else X <= W)
  MoveYStrict = 256,    // diagonal go-on test of a rising Y: Y < H (else Y <= H)
  MoveOwnRule = 512,    // diagonal: the bottom-right push's stepping (DiagonalStep::StepOwn)
};

struct Mover {
  unsigned char id;
  unsigned short flags;
  unsigned char first, count;  // its blocks in the family's block table
};

// Diagonal stepping: two single-precision counters; the longer side steps by W / H (or H / W),
// the other by 1, so both reach their ends after about min(W, H) frames. Every result is stored
// as a float, so that x87 arithmetic rounds exactly as SSE does.
struct DiagonalStep {
  float x, y;    // the counters
  float sx, sy;  // the steps, positive
  float w, h;
  DiagonalStep(int w, int h);
  int X() const { return (int)x; }  // truncated toward zero
  int Y() const { return (int)y; }
  // Each counter moves one step toward its end while it has not passed it; then the go-on test:
  // Y has not passed its end, else X has not (strict tests for the rising ends where asked).
  bool Step(unsigned short flags);
  // X always rises by sx; Y below 0 is set back to 0 and goes on; else Y falls by sy and the
  // effect goes on while Y >= 0, else while X < W.
  bool StepOwn();
};

float StoreFloat(float v);  // v rounded to single precision, whatever the floating-point unit

// Runs the member of the table with this id; false if there is none.
bool RunMovers(EffectCanvas& c, const Mover* movers, size_t count, const MovedBlock* blocks, int id,
               int w, int h, int speed);
