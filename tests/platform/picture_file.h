// picture_file: writes a window read-back as an RGB PNG, for a person to look at.
#pragma once

#include <string>

#include "gfx/image.h"

// Writes the picture's colour channels to `path`; prints a line when the file cannot be written.
void write_picture_png(const bm::Image& shown, const std::string& path);
