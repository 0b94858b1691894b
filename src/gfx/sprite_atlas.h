// sprite_atlas: letter-art pictures painted into RGBA images, and the ink test of a glyph cell.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/image.h"

namespace bm {

enum class Mirror : uint8_t { No, Yes };

// Paints one 16 x 16 letter-art sprite with its left edge at x = 16 x slot, top at y = 0. Each
// character of a row is one pixel; palette letters (G g k l s w y) are written opaque, any other
// character leaves its pixel as it was. Mirrored, character c goes to x = 16 x slot + 15 - c.
void paint_letter_sprite(Image& image, uint32_t slot, const std::array<std::string_view, 16>& rows,
                         Mirror mirror);

// Whether any of the 48 pixels of the 6 x 8 block at (x, y) of an RGBA buffer `width` pixels
// wide has non-zero alpha; pixels past the end of the buffer count as transparent.
bool cell_has_ink(std::span<const uint8_t> pixels, uint32_t width, uint32_t x, uint32_t y);

}  // namespace bm
