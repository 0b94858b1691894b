// atlas_terrain: the rock, earth, gold-vein, flagstone and first room-floor cells (0-55).
#include "scene/atlas_terrain.h"

#include <cmath>

#include "base/numeric.h"
#include "scene/world_atlas.h"

namespace bm {

namespace {

// Salts of the plain earth and of the earth under ore veins.
struct EarthSalts {
    uint32_t block = 0;
    uint32_t pebble = 0;
    uint32_t dark = 0;
    uint32_t fine = 0;
};

Color earth_texel(uint32_t x, uint32_t y, const EarthSalts& salts) {
    if (fold32(lattice_hash(x, y, salts.pebble)) % 37 == 0) return opaque(150, 120, 90);
    if (fold32(lattice_hash(x, y, salts.dark)) % 29 == 0) return opaque(62, 42, 28);
    const float sum = noise_term(lattice_hash(x, y, salts.fine), 14.0f, -7.0f) +
                      noise_term(lattice_hash(x / 3, y / 3, salts.block), 16.0f, -8.0f);
    return opaque_offset(98, 68, 44, to_i32(sum));
}

Color rock_texel(int32_t x, int32_t y, int32_t v) {
    const uint32_t s = variant_salt(static_cast<uint32_t>(v));
    // Two crossing sets of cracks, shifted by v. For v = 0 the second passes (0, 0), (1, 2) and
    // (7, 14). 2 * x - y needs signed operands, since an unsigned wrap would move the multiples of
    // 31.
    if ((x + 3 * y + 5 * v) % 23 == 0 || (2 * x - y + v) % 31 == 0) return opaque(40, 40, 48);
    // Odd block rows take the next column's index, so (5, 6) hashes as bx = 2, by = 1; the block
    // edges themselves stay on multiples of 4.
    const uint32_t bx = static_cast<uint32_t>(x / 4 + (y / 4) % 2);
    const uint32_t by = static_cast<uint32_t>(y / 4);
    const uint32_t block = lattice_hash(bx, by, s + 0xFC579BC3u);
    const uint32_t fine = lattice_hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), s + 0x9D9AF453u);
    const int32_t n = to_i32(noise_term(fine, 10.0f, -5.0f) + noise_term(block, 20.0f, -10.0f));
    // One n for all three channels changes the brightness and keeps blue 12 above red and green.
    return opaque(80 + n, 80 + n, 92 + n);
}

// Six nugget centres come from hashing their index with the cell's salt, so each pixel recomputes
// the same six. The remainder of 12 plus 2 holds the centres within 2..13, away from the border.
// The distance to the nearest one decides the colour band.
Color gold_vein_texel(int32_t x, int32_t y, uint32_t s) {
    const uint32_t salt = s + 0xECD7A298u;
    float d = 99.0f;
    for (uint32_t i = 0; i < 6; ++i) {
        const int32_t cx = 2 + static_cast<int32_t>(fold32(lattice_hash(i, 1, salt)) % 12);
        const int32_t cy = 2 + static_cast<int32_t>(fold32(lattice_hash(i, 2, salt)) % 12);
        const float dx = static_cast<float>(x - cx);
        const float dy = static_cast<float>(y - cy);
        float di = std::sqrt(dx * dx + dy * dy);
        // Even nuggets are half a pixel larger: a direct neighbour scores 0.5 and is highlight, a
        // diagonal one 0.91 and is gold. For odd nuggets the same pixels score 1 (gold) and 1.41
        // (dark rim).
        if (i % 2 == 0) di = di - 0.5f;
        if (di < d) d = di;
    }
    if (d < 0.6f) return opaque(255, 240, 150);
    if (d < 1.4f) return opaque(240, 196, 52);
    if (d < 2.0f) return opaque(168, 118, 30);
    return vein_earth_texel(x, y, s);
}

struct BrickFamily {
    uint32_t salt_base = 0;
    Rgb brick;
    Rgb mortar;
    int32_t amplitude = 10;
};

Color riveted_flagstone_texel(int32_t x, int32_t y, int32_t v, uint32_t s, const BrickFamily& f) {
    // One pixel in each 8 x 8 quarter can be a rivet, and the quarter's hash decides.
    if (x % 8 == 4 && y % 8 == 4 &&
        fold32(lattice_hash(static_cast<uint32_t>(x / 8), static_cast<uint32_t>(y / 8), s)) % 2 == 0)
        return opaque(150, 60, 80);
    return brick_pixel(x, y, f.salt_base + static_cast<uint32_t>(v), f.brick, f.mortar, f.amplitude);
}

Color gold_lattice_texel(uint32_t x, uint32_t y, uint32_t s) {
    const int32_t n = grain(lattice_hash(x, y, s + 0xB1A1B9F2u), 10.0f);
    if (x % 4 == 0 || y % 4 == 0) return opaque(65 + n, 47 + n, 17 + n);
    // Inner tiles alternate like a chessboard: at (5, 1) o is 1 and the base falls from 115, 87,
    // 31 to 95, 69, 25.
    const int32_t o = static_cast<int32_t>((x / 4 + y / 4) % 2);
    return opaque(115 + n - 20 * o, 87 + n - 18 * o, 31 + n - 6 * o);
}

Color rippled_sand_texel(uint32_t x, uint32_t y, uint32_t s) {
    // The row's hash moves the ripple by 0 to 2 steps and breaks its straight slant. With x = 3, y
    // = 4 and a shift of 1, j is 5, (5 + 6) % 5 is 1 and q gains 4.
    const int32_t j = static_cast<int32_t>(y + fold32(lattice_hash(y, 0, s)) % 3);
    const int32_t n = grain(lattice_hash(x, y, s + 0x378D8469u), 18.0f);
    const int32_t q = 77 + n + 4 * ((j + 2 * static_cast<int32_t>(x)) % 5);
    return opaque(q + 26, q, q - 40);
}

Color moss_texel(uint32_t x, uint32_t y, uint32_t s) {
    const int32_t n = grain(lattice_hash(x, y, s + 0x43651957u), 14.0f);
    if (unit_noise(lattice_hash(x / 2, y / 2, s + 0xBD794EE0u)) > 0.55f) return opaque_offset(51, 91, 33, n);
    return opaque_offset(55, 39, 25, n);
}

Color planks_texel(uint32_t x, uint32_t y, uint32_t s) {
    if (y % 4 == 0) return opaque(58, 38, 24);
    const uint32_t b = y / 4;
    // Gives each board one end joint, since x + e meets a multiple of 16 exactly once over 16
    // columns: e = 5 puts it at x = 11.
    const uint32_t e = fold32(lattice_hash(b, 0, s + 0xC950E3CEu)) % 16;
    if ((x + e) % 16 == 0) return opaque(58, 38, 24);
    int32_t n = grain(lattice_hash(x, y, s + 0x4F3CAE45u), 10.0f);
    // Darker streaks every seven columns, moved by 5 * b so that they do not line up from board to
    // board.
    if ((5 * b + x) % 7 == 0) n -= 10;
    return opaque_offset(116, 80, 48, n);
}

Color carpet_texel(uint32_t x, uint32_t y, uint32_t s) {
    if (x < 3 || x > 12 || y < 3 || y > 12) {
        if (x % 4 == 0) return opaque(40, 24, 16);
        const int32_t n = grain(lattice_hash(x, y, s + 0x5B144333u), 10.0f) + static_cast<int32_t>(x & 4);
        return opaque_offset(74, 46, 32, n);
    }
    // Forms a square ring because the outer three pixels have already returned; without that these
    // lines would run to the cell's edges.
    if (x == 3 || x == 12 || y == 3 || y == 12) return opaque(170, 130, 50);
    return opaque_offset(116, 30, 42, grain(lattice_hash(x, y, s + 0xD52878BCu), 10.0f));
}

Color waved_stone_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    const float w = std::sin(0.5f * static_cast<float>(y));
    const float t = (0.7f * static_cast<float>(x) + 3.0f * w) + static_cast<float>(4 * v);
    if (to_i32(t) % 9 == 0) return opaque(150, 150, 165);
    const int32_t n = grain(lattice_hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), s + 0x634373E4u), 12.0f);
    return opaque(190 + n, 190 + n, 200 + n);
}

// Salt bases lie at least 10 apart, so adding v = 0..3 never gives two of these families the same
// brick salt.
constexpr BrickFamily plain_flagstones{0, {64, 56, 50}, {34, 30, 28}, 10};
constexpr BrickFamily riveted_flagstones{10, {78, 44, 58}, {36, 20, 28}, 10};
constexpr BrickFamily pale_flagstones{20, {132, 136, 150}, {80, 84, 96}, 12};
constexpr BrickFamily red_bricks{40, {86, 32, 34}, {40, 14, 16}, 10};
constexpr BrickFamily violet_bricks{50, {66, 44, 92}, {32, 20, 46}, 10};

Color family_brick(int32_t x, int32_t y, int32_t v, const BrickFamily& f) {
    return brick_pixel(x, y, f.salt_base + static_cast<uint32_t>(v), f.brick, f.mortar, f.amplitude);
}

}  // namespace

// The offsets are those of plain earth in terrain_texel, each plus 0x634373E4, so salt s here
// gives the ground plain earth would show at s + 0x634373E4. The values are matched by position:
// block, pebble, dark, fine.
Color vein_earth_texel(int32_t x, int32_t y, uint32_t s) {
    const EarthSalts salts{s + 0x24652701u, s + 0x2D72BFE9u, s + 0xA786F572u, s + 0x634373E4u};
    return earth_texel(static_cast<uint32_t>(x), static_cast<uint32_t>(y), salts);
}

// Cells come in runs of four: cell 22 is family 5, variant 2. s depends on v alone and is the same
// for each family at that v. The default also takes any cell past 55.
Color terrain_texel(int32_t cell, int32_t x, int32_t y) {
    const int32_t family = cell / 4;
    const int32_t v = cell % 4;
    const uint32_t s = variant_salt(static_cast<uint32_t>(v));
    const uint32_t ux = static_cast<uint32_t>(x);
    const uint32_t uy = static_cast<uint32_t>(y);
    switch (family) {
        case 0: return rock_texel(x, y, v);
        case 1: return earth_texel(ux, uy, {s + 0xC121B31Du, s + 0xCA2F4C05u, s + 0x4443818Eu, s});
        case 2: return gold_vein_texel(x, y, s);
        case 3: return family_brick(x, y, v, plain_flagstones);
        case 4: return riveted_flagstone_texel(x, y, v, s, riveted_flagstones);
        case 5: return family_brick(x, y, v, pale_flagstones);
        case 6: return gold_lattice_texel(ux, uy, s);
        case 7: return rippled_sand_texel(ux, uy, s);
        case 8: return moss_texel(ux, uy, s);
        case 9: return planks_texel(ux, uy, s);
        case 10: return carpet_texel(ux, uy, s);
        case 11: return family_brick(x, y, v, red_bricks);
        case 12: return family_brick(x, y, v, violet_bricks);
        default: return waved_stone_texel(x, y, v, s);
    }
}

}  // namespace bm
