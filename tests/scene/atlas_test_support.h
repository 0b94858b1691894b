// atlas_test_support: the painted atlas, built once per test run, read by cell-local pixel.
#pragma once

#include <cstdint>

#include "gfx/image.h"
#include "scene/world_atlas.h"

namespace bm {

inline const Image& painted_atlas() {
    static const Image image = build_world_atlas();
    return image;
}

inline Color atlas_pixel(int32_t cell, int32_t x, int32_t y) {
    return pixel_at(painted_atlas(), 16 * (cell % 16) + x, 16 * (cell / 16) + y);
}

inline Color rgba(int32_t r, int32_t g, int32_t b, int32_t a = 255) {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

}  // namespace bm
