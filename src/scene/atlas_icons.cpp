// atlas_icons: the trap, door, spell and order icons and the steel tool's plate.
#include "scene/atlas_icons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/numeric.h"

namespace bm {

namespace {

using Paint = std::optional<Vec4>;

// Turns byte channels into the 0 to 1 floats the trap and spell painters return. Alpha is fixed at
// 1, so a painter leaves a pixel clear by returning nothing; icon_channel_byte later turns the
// floats back into bytes.
constexpr Vec4 rgb(int32_t r, int32_t g, int32_t b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

int32_t sq(int32_t v) { return v * v; }

Paint spikes(int32_t x, int32_t y) {
    if (y > 11) return rgb(90, 90, 100);
    if (y < 3 || x < 2 || x > 13) return std::nullopt;
    const int32_t m = x % 4;
    // Each spike widens by one column a side every four rows around x = 2, 6 and 10: at y = 3 only
    // the tip column passes, at y = 7 the second spike covers x = 5 to 7.
    if (std::abs(2 - m) > (y - 3) / 4) return std::nullopt;
    return m == 2 ? rgb(230, 230, 240) : rgb(160, 160, 175);
}

Paint poison(int32_t x, int32_t y) {
    // Three overlapping discs, two of radius 4 and one of radius 3, merge into one cloud; every
    // fifth diagonal is then drawn lighter.
    const bool inside = sq(x - 5) + sq(y - 9) <= 16 || sq(x - 10) + sq(y - 8) <= 16 || sq(x - 8) + sq(y - 5) <= 9;
    if (!inside) return std::nullopt;
    return (x + y) % 5 == 0 ? rgb(200, 255, 140) : rgb(110, 200, 70);
}

Paint fire(int32_t x, int32_t y) {
    if (y < 1 || y > 14) return std::nullopt;
    const int32_t k = y - 1;
    const int32_t dx = std::abs(x - 8);
    // The half-width grows by one every three rows, from 0 at y = 1 to 4 at y = 14. The yellow
    // core grows half as fast, so an orange edge stays around it.
    if (dx > k / 3) return std::nullopt;
    if (y >= 7 && dx <= k / 6) return rgb(255, 230, 120);
    return rgb(255, 120, 30);
}

Paint roller(int32_t x, int32_t y) {
    const int32_t d = sq(x - 8) + sq(y - 8);
    // Squared distances avoid a root: 36 is a radius of 6, and 29 or more marks the dark rim.
    if (d <= 36) return ((x + y) % 6 == 0 || d >= 29) ? rgb(80, 76, 72) : rgb(140, 132, 124);
    if (y == 14 && x < 15) return rgb(90, 70, 50);
    return std::nullopt;
}

Paint alarm(int32_t x, int32_t y) {
    if (y >= 2 && y <= 11 && std::abs(x - 8) <= y / 3 + 2) return x < 8 ? rgb(255, 220, 90) : rgb(200, 160, 50);
    if ((y == 12 || y == 13) && std::abs(x - 8) <= 1) return rgb(140, 100, 40);
    return std::nullopt;
}

Paint mine(int32_t x, int32_t y) {
    // The ring is tested before the cross, so the early return for the middle columns cannot cut a
    // gap in it.
    const float r = std::sqrt(static_cast<float>(sq(x - 8)) + static_cast<float>(sq(y - 8)));
    if (r >= 5.0f && r < 6.5f) return rgb(90, 200, 255);
    if (std::abs(x - 8) <= 1) {
        if (y >= 3 && y <= 12) return rgb(90, 200, 255);
        return std::nullopt;
    }
    if (y == 8 && x >= 5 && x <= 11) return rgb(90, 200, 255);
    return std::nullopt;
}

Paint frost(int32_t x, int32_t y) {
    const int32_t dx = x - 8;
    const int32_t dy = y - 8;
    // Both diagonals and both axes through (8, 8) make eight arms of six pixels; the sum of the
    // offsets picks the white centre.
    const bool on_line = dx == dy || dx == -dy || dx == 0 || dy == 0;
    if (!on_line || std::abs(dx) > 6 || std::abs(dy) > 6) return std::nullopt;
    return std::abs(dx) + std::abs(dy) < 3 ? rgb(255, 255, 255) : rgb(150, 220, 255);
}

bool on_door(int32_t x, int32_t y) { return x >= 3 && x <= 12 && y >= 2; }

Paint wood_door(int32_t x, int32_t y) {
    if (!on_door(x, y)) return std::nullopt;
    // Plank gaps at x = 3, 6, 9 and 12 are tested before the two bands, so they run through them.
    if (x % 3 == 0) return rgb(80, 50, 28);
    if (y == 5 || y == 11) return rgb(70, 70, 76);
    return rgb(130, 86, 48);
}

Paint iron_door(int32_t x, int32_t y) {
    if (!on_door(x, y)) return std::nullopt;
    if ((x == 4 || x == 11) && y % 3 == 0) return rgb(200, 200, 210);
    if (y == 7) return rgb(60, 60, 66);
    return rgb(110, 112, 122);
}

Paint magic_door(int32_t x, int32_t y) {
    constexpr Vec4 frame = rgb(70, 40, 100);
    constexpr Vec4 cross = rgb(240, 160, 255);
    constexpr Vec4 body = rgb(110, 60, 160);
    if (!on_door(x, y)) return std::nullopt;
    // Column 8 is settled by itself because the upright of the cross, the top frame and the body
    // all meet there.
    if (x == 8) {
        if (y >= 5 && y <= 11) return cross;
        if (y == 2) return frame;
        return body;
    }
    if (y == 2) return frame;
    if (y == 8 && x >= 6 && x <= 10) return cross;
    if (x == 3 || x == 12) return frame;
    return body;
}

Paint eye(int32_t x, int32_t y) {
    const float dx = static_cast<float>(x - 8);
    // Stretching the vertical distance by 1.8 flattens the circles into an eye: the white reaches
    // 6 pixels to each side but only 3 up and down, since 4 * 1.8 = 7.2 is past the limit of 7.
    const float dy = 1.8f * static_cast<float>(y - 8);
    const float r = std::sqrt(dy * dy + dx * dx);
    if (r < 2.5f) return rgb(40, 10, 60);
    if (r < 4.5f) return rgb(200, 120, 255);
    if (r < 7.0f) return rgb(235, 225, 245);
    return std::nullopt;
}

Paint cave_in(int32_t x, int32_t y) {
    if (y >= 9) {
        if ((3 * y + x) % 5 == 0) return std::nullopt;
        return rgb(110, 80, 56);
    }
    // Falling stones are tested before the ceiling, so they also speckle its three rows.
    if ((5 * y + 7 * x) % 9 == 0) return rgb(140, 110, 80);
    if (y <= 2) return rgb(70, 60, 56);
    return std::nullopt;
}

Paint haste(int32_t x, int32_t y) {
    // The bolt is two slanted strokes three pixels wide. The upper ends at x = 8 to 10 on row 7
    // and the lower starts at x = 5 to 7 on row 8, so the bar on row 8 further down is needed to
    // join them.
    const bool bolt = y <= 7 ? std::abs(y / 2 + x - 12) < 2 : std::abs(x + (y - 8) / 2 - 6) < 2;
    if (bolt) return rgb(255, 230, 90);
    if ((y == 4 || y == 11) && x < 4) return rgb(255, 200, 80);
    if (y == 8 && x >= 5 && x <= 11) return rgb(255, 230, 90);
    return std::nullopt;
}

Paint stoneskin(int32_t x, int32_t y) {
    if (x < 3 || x > 12 || y < 2 || y > 13) return std::nullopt;
    // Cuts the lower corners into a rounded point: row 13 keeps only x = 6 to 10.
    if (y > 10 && y + std::abs(x - 8) >= 16) return std::nullopt;
    return ((x + y) & 3) == 0 ? rgb(110, 110, 104) : rgb(170, 168, 160);
}

Paint gold_rain(int32_t x, int32_t y) {
    if (x % 3 == 2) return std::nullopt;
    // Each two-pixel column sits one row lower than the one to its left: x = 0 and 1 are lit at y
    // = 0, 4, 8 and 12, x = 3 and 4 at y = 1, 5, 9 and 13.
    if (y % 4 == (x / 3) % 4) return rgb(255, 210, 60);
    return std::nullopt;
}

Paint invisible(int32_t x, int32_t y) {
    // Dropping every other pixel as on a chessboard makes the figure look half there without using
    // alpha.
    if ((x + y) % 2 != 0) return std::nullopt;
    if (sq(x - 8) + sq(y - 7) <= 20 || (y > 10 && std::abs(x - 8) <= 4)) return rgb(200, 220, 255);
    return std::nullopt;
}

Paint plague(int32_t x, int32_t y) {
    const int32_t d = sq(x - 8) + sq(y - 8);
    if (d > 4 && d <= 25) return rgb(140, 210, 60);
    if (d <= 1 || sq(x - 3) + sq(y - 4) <= 1 || sq(x - 13) + sq(y - 12) <= 1) return rgb(90, 150, 40);
    return std::nullopt;
}

Paint quake(int32_t x, int32_t y) {
    // The skipped diagonals fall through to the empty return for y >= 6, which leaves clear cracks
    // in the crust.
    if (y >= 7 && y <= 9 && ((x + y) & 3) != 0) return rgb(140, 110, 80);
    if (y >= 10) {
        if (x == 8) return rgb(60, 40, 30);
        if ((x + y) % 3 == 0) return rgb(100, 76, 56);
        return std::nullopt;
    }
    if (y >= 6) return std::nullopt;
    if ((5 * x + y) % 7 == 0) return rgb(170, 140, 100);
    return std::nullopt;
}

AtlasTexel steel_plate_texel(int32_t x, int32_t y) {
    if (x < 2 || x > 13 || y < 3 || y > 12) return std::nullopt;
    if (x == 2 || x == 13 || y == 3 || y == 12) return opaque(60, 64, 76);
    if ((x == 4 || x == 11) && (y == 5 || y == 10)) return opaque(220, 224, 235);
    return opaque(130, 136, 150);
}

AtlasTexel crossed_blades_texel(int32_t x, int32_t y) {
    if (x < 2 || x > 13 || y < 2 || y > 13) return std::nullopt;
    const int32_t d1 = std::abs(x - y);
    // The second blade runs along x + y = 15, the other diagonal of a cell 16 pixels wide. Bright
    // centres are tested before the darker edges, so neither blade's edge covers the other's
    // centre.
    const int32_t d2 = std::abs(x + y - 15);
    if (d1 == 0 || d2 == 0) return opaque(240, 240, 250);
    if (d1 == 1 || d2 == 1) return opaque(170, 170, 185);
    return std::nullopt;
}

AtlasTexel guard_shield_texel(int32_t x, int32_t y) {
    if (y < 2 || y > 14) return std::nullopt;
    // The half-width stays 6 down to y = 8, then loses one a row to reach a point at y = 14. The
    // gold rim follows it because it is drawn where dx equals w.
    const int32_t w = std::min(6, 14 - y);
    const int32_t dx = std::abs(x - 8);
    if (dx > w) return std::nullopt;
    if (dx == w || y == 2 || y == 6 || x == 8) return opaque(220, 190, 80);
    return opaque(150, 30, 36);
}

}  // namespace

// The order is the cell order: atlas_icon_pixel takes cell 148 as index 0, so cell 155 draws
// wood_door. Moving an entry changes which cell shows it.
const std::array<AtlasIconPainter, 10> trap_icon_painters = {
    spikes, poison, fire, roller, alarm, mine, frost, wood_door, iron_door, magic_door,
};

// Indexed from cell 158, so cell 160 draws haste.
const std::array<AtlasIconPainter, 8> spell_icon_painters = {
    eye, cave_in, haste, stoneskin, gold_rain, invisible, plague, quake,
};

// The range tests are all that keeps the indices inside the tables, so a table and its range must
// change together.
std::optional<Vec4> atlas_icon_pixel(int32_t cell, int32_t x, int32_t y) {
    if (cell >= 148 && cell <= 157) return trap_icon_painters[static_cast<size_t>(cell - 148)](x, y);
    if (cell >= 158 && cell <= 165) return spell_icon_painters[static_cast<size_t>(cell - 158)](x, y);
    return std::nullopt;
}

// Clamps before narrowing, so values outside 0 to 1 give 0 or 255 instead of wrapping. With 0 as
// the first argument of std::max, a NaN also becomes 0.
uint8_t icon_channel_byte(float c) {
    return static_cast<uint8_t>(to_i32(std::min(255.0f, std::max(0.0f, 255.0f * c))));
}

// Three cells have painters that already return byte colours; the others go through the float
// painters and are converted here. A cell without a painter gives no texel, just like a clear
// pixel.
AtlasTexel icon_texel(int32_t cell, int32_t x, int32_t y) {
    if (cell == 134) return steel_plate_texel(x, y);
    if (cell == 186) return crossed_blades_texel(x, y);
    if (cell == 187) return guard_shield_texel(x, y);
    const std::optional<Vec4> c = atlas_icon_pixel(cell, x, y);
    if (!c) return std::nullopt;
    return Color{icon_channel_byte(c->x), icon_channel_byte(c->y), icon_channel_byte(c->z), icon_channel_byte(c->w)};
}

}  // namespace bm
