// One RGB pixel buffer as a PNG file, for the tool's previews (render's frames, effect's frames).
#pragma once
#include <string>

#include "transitions/software_canvas.h"

// False with libpng's reason in why when the file cannot be written.
bool WritePngFrame(const std::string& path, const PixelBuffer& b, std::string& why);
// The same PNG file's bytes, in memory.
bool EncodePngFrame(const PixelBuffer& b, std::string& png, std::string& why);
