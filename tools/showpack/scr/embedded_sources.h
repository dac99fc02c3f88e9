// Where the build takes an embedded file's bytes from when it writes the show: the file on disk,
// read piece by piece, or bytes made in memory (a picture prepared at pack time). Either way the
// show is written through the scrambler in pieces, so memory does not grow with the show.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "show/block_source.h"

struct EmbeddedSource;
struct ShowDescription;

// The file at path, which must still be exactly size bytes long when it is read; a file that has
// changed fails the build (ShowpackError, kExitInvalidShow). The file is open only while it is read.
std::shared_ptr<BlockSource> FileBlockSource(const std::string& path, uint64_t size);
std::shared_ptr<BlockSource> MemoryBlockSource(std::vector<unsigned char> bytes);
// Replaces what src embeds by bytes made in memory: its size, head and source follow them.
void SetEmbeddedBytes(EmbeddedSource& src, std::vector<unsigned char> bytes);

class DataBlock;
class ShowItem;
// Reads what src embeds, whole, into block (a step that must see a whole picture: its preparation,
// the saver's checks). src is not changed, so sources of different items may be read on different
// threads at once.
void LoadEmbeddedBlock(const EmbeddedSource& src, DataBlock& block);

// Points the item's block at its source: the one a step before the build set in
// EmbeddedSource::bytes, or else the file the description names.
void AttachEmbeddedFile(ShowItem& item, EmbeddedSource& src);
// The same for every embedded item.
void AttachEmbeddedFiles(ShowDescription& show);
