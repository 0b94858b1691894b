// world_atlas: the 256 x 224 world texture painted by code at start-up, and the arithmetic its
// cell recipes share.
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/geometry.h"
#include "gfx/image.h"

namespace bm {

constexpr int32_t atlas_width = 256;
constexpr int32_t atlas_height = 224;
constexpr int32_t atlas_cell_size = 16;
constexpr int32_t atlas_columns = atlas_width / atlas_cell_size;
constexpr int32_t atlas_cell_count = atlas_columns * (atlas_height / atlas_cell_size);  // 224

// What a recipe gives for one cell-local pixel: a colour, or nothing (the pixel stays
// transparent black).
using AtlasTexel = std::optional<Color>;

// Paints every cell once. Identical bytes on every run and every machine.
Image build_world_atlas();

// One cell's pixel at cell-local x, y (0..15, y downwards). Pure: no recipe reads the image.
AtlasTexel atlas_cell_texel(int32_t cell, int32_t x, int32_t y);

// Writes one cell into a 256 x 224 image; cells may be painted in any order.
void paint_atlas_cell(Image& atlas, int32_t cell);

// ---- the shared arithmetic: u32 with wrap-around, f32 in the written order ----

constexpr uint32_t hash_mix(uint32_t h) {
    h ^= h >> 13;
    return h * 1274126177u;
}

// x, y are cell-local pixel coordinates or coarser block coordinates (small, non-negative).
constexpr uint32_t lattice_hash(uint32_t x, uint32_t y, uint32_t salt) {
    return hash_mix((x * 374761393u) ^ (y * 668265263u) ^ salt);
}

constexpr uint32_t fold16(uint32_t h) { return (h & 0xFFFFu) ^ (h >> 16); }
constexpr uint32_t fold32(uint32_t h) { return h ^ (h >> 16); }

// The base salt of variant v of a family.
constexpr uint32_t variant_salt(uint32_t v) { return v * 0x85EBCA77u; }

// fold16(h) / 65535 * a + b, step by step in single precision.
float noise_term(uint32_t h, float a, float b);

// fold16(h) / 65535 in single precision: a 0..1 threshold value.
float unit_noise(uint32_t h);

// to_int of noise_term(h, a, 0): the common 0..a grain of a texture.
int32_t grain(uint32_t h, float a);

constexpr int32_t clamp255(int32_t n) { return n < 0 ? 0 : (n > 255 ? 255 : n); }

// An opaque colour with every channel clamped to 0..255.
constexpr Color opaque(int32_t r, int32_t g, int32_t b) {
    return {static_cast<uint8_t>(clamp255(r)), static_cast<uint8_t>(clamp255(g)),
            static_cast<uint8_t>(clamp255(b)), 255};
}

// (r, g, b) + m in every channel, clamped.
constexpr Color opaque_offset(int32_t r, int32_t g, int32_t b, int32_t m) { return opaque(r + m, g + m, b + m); }

constexpr Color darken_colour(int32_t r, int32_t g, int32_t b) { return opaque(r - 18, g - 18, b - 18); }

struct Rgb {
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
};

// A running-bond brick wall of 8 x 8 bricks with mortar joints, cracked, chipped and pitted
// bricks, edge light and five brick shades. x, y cell-local; salt small and non-negative;
// amplitude the brick grain (10 or 12 in this atlas). Tiles seamlessly.
Color brick_pixel(int32_t x, int32_t y, uint32_t salt, Rgb brick, Rgb mortar, int32_t amplitude);

}  // namespace bm
