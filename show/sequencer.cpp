#include "show/sequencer.h"

void PlayItems(ItemList& items, CDC* screen, SceneContext* scene) {
  // the count is read anew every time round, and the index after every Play
  for (int32_t i = 0; i < items.GetSize() && !scene->StopRequested(); ++i) {
    ShowItem* item = items.ItemAt(i);
    if (item->IsDisabled() == 0) item->Play(screen, &i, scene);
  }
}
