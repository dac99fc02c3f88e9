// Starting and stopping media for the show. The players are not connected yet: these items play
// nothing so far.
#include "show/media_items.h"

BOOL PlayMediaItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
BOOL StopMediaItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
