// The show version: the payload's float32 format number, kept process-wide. Record readers compare it
// with float32 constants exactly (the header's bound is the only double).
#pragma once

float ShowVersion();
void SetShowVersion(float version);

// The largest version the runtime accepts, compared in double precision.
const double kNewestShowVersionBound = 4.51;
// The version a writer uses unless told otherwise.
const float kNewestShowVersion = 4.5f;
