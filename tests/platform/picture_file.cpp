/*
 * Strips the fourth byte from each pixel of a window read-back and has stb encode the packed rows
 * as a PNG, reporting a failed write only on standard output.
 */
#include "picture_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

void write_picture_png(const bm::Image& shown, const std::string& path) {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(shown.width) * static_cast<size_t>(shown.height) * 3);
    // Stops before an incomplete last pixel, so the reads stay inside the buffer.
    for (size_t i = 0; i + 3 < shown.pixels.size(); i += 4)
        rgb.insert(rgb.end(), {shown.pixels[i], shown.pixels[i + 1], shown.pixels[i + 2]});
    if (stbi_write_png(path.c_str(), shown.width, shown.height, 3, rgb.data(), shown.width * 3) == 0)
        std::printf("could not write %s\n", path.c_str());
}
