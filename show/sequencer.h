// The item loop of a show: plays each enabled item in order until the list ends or a stop is
// requested. An item may write a new index (k makes the show go on with k + 1).
#pragma once
#include "show/item.h"
#include "show/scene.h"

void PlayItems(ItemList& items, CDC* screen, SceneContext* scene);
