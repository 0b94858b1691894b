// image: RGBA8 pictures painted by code, from which textures are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/geometry.h"

namespace bm {

// Rows top to bottom, 4 bytes per pixel (r, g, b, a).
struct Image {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> pixels;
};

// A zero-filled (transparent black) image.
Image make_image(uint16_t width, uint16_t height);
// An image filled with one colour.
Image make_filled_image(uint16_t width, uint16_t height, Color color);

// Pixel writes and reads outside the image are ignored / give transparent black.
void set_pixel(Image& image, int32_t x, int32_t y, Color color);
Color pixel_at(const Image& image, int32_t x, int32_t y);

}  // namespace bm
