// Reading a built .scr back: its payload into the show model, and the model out as a description
// with the embedded files beside it, such that building that description writes the same payload.
#pragma once
#include <memory>
#include <string>

#include "show/block_source.h"
#include "show/item.h"
#include "show/writer.h"

struct ScrShow {
  std::string path;                      // the .scr
  std::shared_ptr<BlockLocator> blocks;  // where the embedded files lie in it (scr_blocks.h)
  float version = 0;
  ItemList items;
  unsigned long long payloadBytes = 0;
  StoredForm form;  // what the fields do not say, as the payload stores it
};

// Throws ShowpackError (kExitIo) when the file is no show or is damaged. An ItemRegistry must exist.
// The embedded files stay in the .scr: their blocks read from it (DataBlock::ReadAt).
void ReadScr(const std::string& path, ScrShow& show);
// Writes DIR/show.json and the embedded files; returns the description's path.
std::string DumpShow(ScrShow& show, const std::string& dir);
