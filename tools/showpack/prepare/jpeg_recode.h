// JPEG files that the runtime's library cannot decode because of their entropy coding (arithmetic
// coding; the runtime reads Huffman-coded files only), and their lossless re-encoding: the DCT
// coefficients are copied into a Huffman-coded file, so that no pixel changes.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

#include "framework/wintypes.h"

// True when data is a JPEG file whose frame is arithmetic-coded.
bool IsArithmeticJpeg(const BYTE* data, size_t size);
// The same picture, Huffman-coded, its markers (EXIF, ICC, comments) kept. False with the reason
// when this build's library cannot read arithmetic coding or the file is damaged.
bool RecodeWithHuffman(const BYTE* data, size_t size, std::vector<BYTE>& out, std::string& why);
