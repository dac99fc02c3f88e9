// The runtime's own load, run on a described show before anything is written: each item's
// preparation (the code the saver runs at start), with the pictures decoded by the same readers.
// What the saver would refuse is refused here, naming the item. Two things are mended on the way,
// each with a note: an arithmetic-coded JPEG (the saver reads Huffman-coded files only) is stored
// re-encoded without loss, and a needed desktop or wallpaper snapshot picture without a file gets
// a stand-in picture, which the saver replaces with the snapshot when it first shows the picture.
#pragma once
#include <string>
#include <vector>

#include "tools/showpack/description/description.h"

// Reads each picture's file whole into its item (before AttachEmbeddedFiles; what is mended is set
// as the item's embedded bytes). Throws ShowpackError (kExitInvalidShow) listing every item the
// saver would refuse (as values in its problems too); notes get what was mended.
void CheckAsTheRuntimeLoads(ShowDescription& show, std::vector<Problem>& notes);
