// sprite_atlas: letter-art painting and the glyph-cell ink test.
#include "gfx/sprite_atlas.h"

#include <cassert>
#include <optional>

#include "base/utf8.h"

namespace bm {

namespace {

std::optional<Color> palette_color(uint32_t letter) {
    switch (letter) {
        case 'G': return Color{70, 100, 56, 255};
        case 'g': return Color{112, 152, 84, 255};
        case 'k': return Color{20, 16, 18, 255};
        case 'l': return Color{168, 206, 124, 255};
        case 's': return Color{255, 255, 255, 255};
        case 'w': return Color{236, 230, 208, 255};
        case 'y': return Color{255, 220, 80, 255};
        default: return std::nullopt;
    }
}

}  // namespace

void paint_letter_sprite(Image& image, uint32_t slot, const std::array<std::string_view, 16>& rows,
                         Mirror mirror) {
    // The slot must already lie inside the image: slot 2 covers columns 32 to 47, so the width has
    // to be 48 or more. With NDEBUG defined the assert is gone and the rule rests on the caller.
    assert(image.width >= 16 * (slot + 1) && image.height >= 16);
    const int32_t left = static_cast<int32_t>(16 * slot);
    for (int32_t r = 0; r < 16; ++r) {
        const std::string_view row = rows[static_cast<size_t>(r)];
        int32_t c = 0;
        // next_code_point moves pos on while c counts characters, not bytes. c also advances past
        // a character without a colour, so gaps hold their place. A short row leaves its remaining
        // pixels alone, and a long one stops at 16.
        for (size_t pos = 0; pos < row.size() && c < 16; ++c) {
            const std::optional<Color> color = palette_color(next_code_point(row, pos));
            if (!color) continue;
            set_pixel(image, mirror == Mirror::Yes ? left + 15 - c : left + c, r, *color);
        }
    }
}

bool cell_has_ink(std::span<const uint8_t> pixels, uint32_t width, uint32_t x, uint32_t y) {
    const size_t count = pixels.size() / 4;
    for (uint32_t row = y; row < y + 8; ++row)
        for (uint32_t col = x; col < x + 6; ++col) {
            // Only the linear index is bounded, so x + 6 has to stay within width for the block to
            // keep to its own rows.
            const size_t index = static_cast<size_t>(row) * width + col;
            if (index < count && pixels[index * 4 + 3] != 0) return true;
        }
    return false;
}

}  // namespace bm
