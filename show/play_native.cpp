// The native build serves the tools, which read and write shows but never play them: the items that
// draw or play media do nothing here.
#include "show/display_items.h"
#include "show/media_items.h"

BOOL ShowPictureItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
BOOL MovePictureItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
BOOL HidePictureItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
BOOL LineItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
BOOL PlayMediaItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
BOOL StopMediaItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
