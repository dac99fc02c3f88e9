// Rendering a text picture's text (or a prefix of it) into its picture holder, with the item's font,
// colours and alignment.
#pragma once

class CString;
class PictureItem;

// text (a prefix of the item's text, in its form): null or empty renders the item's whole text.
// False when it cannot be rendered.
bool RenderPictureText(PictureItem& picture, const CString* text);
