// atlas_pictures: the pictures and tool icons on a transparent ground (cells 59-71, 80-83, 88,
// 112-114, 143, 193, 194, 208-210).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/geometry.h"
#include "scene/world_atlas.h"

namespace bm {

// A fixed 16 x 16 drawing: one character per pixel, row 0 at the top; a dot is transparent
// and the digit k stands for palette[k - 1], opaque.
struct AtlasDrawing {
    int32_t cell = 0;
    int32_t colour_count = 0;
    std::array<Rgb, 6> palette = {};
    std::array<std::string_view, 16> rows = {};
};

// The 21 fixed drawings, in cell order.
std::span<const AtlasDrawing> atlas_drawings();

// One of the cells above at cell-local x, y; nothing where the picture leaves the ground bare.
AtlasTexel picture_texel(int32_t cell, int32_t x, int32_t y);

}  // namespace bm
