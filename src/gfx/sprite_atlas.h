// sprite_atlas: pictures painted from letter art at start-up: the unit sprite atlas, the 16 x 16
// sprites of image strips, and the ink test of font cells.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/image.h"

namespace bm {

// 372 x 600: unit kind k owns columns 12k..12k+11, view direction d rows 120d..120d+119, gear
// stage s within it rows 24s..24s+23: the 12 x 12 sprite, then its white silhouette.
using SpriteAtlas = Image;

constexpr uint16_t sprite_atlas_width = 372;
constexpr uint16_t sprite_atlas_height = 600;
constexpr int sprite_cell = 12;
constexpr int sprite_kinds = 31;
constexpr int sprite_views = 5;   // 0 front ... 4 back
constexpr int sprite_stages = 5;  // gear stages

// Ten rows of ten letters; `.` is transparent.
using UnitArt = std::array<std::string_view, 10>;

// The built-in art of a unit kind, in unit-kind order.
const UnitArt& unit_art(int kind);
// The hero kinds wear blue capes and plumes; the others red capes and horns.
bool is_hero_sprite(int kind);

// One 12 x 12 cell: the art turned to the view, coloured at offset (1, 1), with the stage's gear.
Image paint_unit_cell(const UnitArt& art, int view, int stage, bool hero);

SpriteAtlas build_sprite_atlas();

// Paints 16 rows of at most 16 characters (UTF-8, one pixel each) into the 16 x 16 slot at
// x = 16 x slot, columns reversed when mirrored. Only palette letters are written; the image
// must be at least 16 x (slot + 1) wide and 16 high.
enum class Mirror : uint8_t { No, Yes };
void paint_letter_sprite(Image& image, uint32_t slot, std::span<const std::string_view> rows, Mirror mirror);

// Whether the 6 x 8 block at (x, y) has a pixel with non-zero alpha; pixels past the end of
// the buffer count as transparent.
bool cell_has_ink(std::span<const uint8_t> pixels, uint32_t width, uint32_t x, uint32_t y);

}  // namespace bm
