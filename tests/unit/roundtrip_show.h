// One show with an item of every kind, users linked as the loader links them: the round-trip tests'
// show and the payload fuzzer's seed.
#pragma once
#include <stdint.h>

#include <vector>

#include "show/item.h"

// A real 4 x 3 BMP, so that the picture prepares as a real show's would.
std::vector<uint8_t> RoundTripPicture();
// Sixteen items: a picture, a text picture, loops, every display, media, note and link kind.
void MakeRoundTripShow(ItemList& items);
// Every version threshold a record reader tests, and the versions between them.
const float kRoundTripVersions[] = {1.0f, 1.01f, 1.5f, 2.0f, 2.05f, 2.1f, 2.105f, 2.11f, 2.5f, 2.95f,
                                    3.0f, 3.1f, 3.2f, 3.5f, 4.0f, 4.02f, 4.22f, 4.3f, 4.32f, 4.5f};
