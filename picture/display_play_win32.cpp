// Showing, moving and hiding pictures, and drawing lines, on the saver's screen.
// The picture pipeline is not connected yet: these items show nothing so far.
#include "show/display_items.h"

BOOL ShowPictureItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
BOOL MovePictureItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
BOOL HidePictureItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
BOOL LineItem::Play(CDC*, int*, SceneContext*) { return TRUE; }
