// atlas_icons: the trap, door, spell and order icons and the steel tool's plate (cells 134,
// 148-165, 186, 187).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gfx/geometry.h"
#include "scene/world_atlas.h"

namespace bm {

// A per-pixel icon painter: cell-local x, y (0..15) to a colour with channels 0..1 (alpha 1),
// or nothing for a bare pixel. Pure.
using AtlasIconPainter = std::optional<Vec4> (*)(int32_t x, int32_t y);

// Cells 148..157, in the order of the forge's traps and doors.
extern const std::array<AtlasIconPainter, 10> trap_icon_painters;
// Cells 158..165, spells 0..7 (the Freeze spell's snowflake is a fixed drawing).
extern const std::array<AtlasIconPainter, 8> spell_icon_painters;

// The painter of cell 148..165 at x, y.
std::optional<Vec4> atlas_icon_pixel(int32_t cell, int32_t x, int32_t y);

// A painter's channel as a byte: to_int(min(255, max(0, 255 c))) in single precision.
uint8_t icon_channel_byte(float c);

// Cells 134, 148..165, 186 and 187 at cell-local x, y.
AtlasTexel icon_texel(int32_t cell, int32_t x, int32_t y);

}  // namespace bm
