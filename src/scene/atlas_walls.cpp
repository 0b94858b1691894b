// atlas_walls: wall, liquid, bridge and surface cells.
#include "scene/atlas_walls.h"

#include <cmath>

#include "base/numeric.h"
#include "scene/world_atlas.h"

namespace bm {

namespace {

// Paints one opaque pixel of the wall, liquid, bridge and plant cells from the cell number, x and
// y, keeping no state between calls. wall_texel matches the cell to a painter and, where a range
// has variants, hands over the variant number, its salt or both. Painters combine modulo tests for
// joints and lines, sine waves for veins and liquids, and hashes for grain. They return at the
// first test that fits, so the order of tests decides what lies on top.
constexpr float tau = 6.2831855f;

uint32_t hash_at(int32_t x, int32_t y, uint32_t salt) {
    return lattice_hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), salt);
}

// Vertical boards, darker toward the bottom: the banks of water and lava.
Color boards_texel(int32_t x, int32_t y, uint32_t column_salt, uint32_t pixel_salt, Rgb base) {
    // Hashed with a fixed 0 in place of y, so a whole column keeps one tone. At y = 14 with k = 2
    // the pixel drops 7 + 10 = 17 before the grain.
    const int32_t k = static_cast<int32_t>(fold32(hash_at(x, 0, column_salt)) % 3);
    const int32_t o = grain(hash_at(x, y, pixel_salt), 10.0f) - y / 2 - 5 * k;
    return opaque(base.r + o, base.g + o, base.b + o);
}

Color flecked_earth_texel(int32_t x, int32_t y) {
    if (fold32(hash_at(x, y, 0xB6288666u)) % 9 == 0) return opaque(200, 160, 40);
    const int32_t n = grain(hash_at(x, y, 0x3C1450DDu), 10.0f) - y / 2;
    return opaque_offset(62, 42, 28, n);
}

Color slab_texel(int32_t x, int32_t y, uint32_t s) {
    // Shifts every other course by half a slab: joints fall at x = 7 and 15 on rows 0 to 2, and at
    // x = 3 and 11 on rows 4 to 6.
    const int32_t lane = (y & 4) + x;
    if (y % 4 == 3 || lane % 8 == 7) return opaque_offset(70, 26, 30, grain(hash_at(x, y, s + 0x14E52DD6u), 8.0f));
    const int32_t t = static_cast<int32_t>(fold32(hash_at(lane / 8, y / 4, s + 0x9AD0F84Du)) & 3);
    const int32_t g = grain(hash_at(x, y, s + 0x20BCC2C4u), 14.0f);
    const int32_t e = y % 4 == 0 ? -3 : -13;
    return opaque_offset(84, 76, 74, 5 * t + e + g);
}

Color grate_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    const bool inside = x >= 4 && x <= 11 && y >= 4 && y <= 11;
    // Bars fall on 4, 7 and 10 both ways; the gaps between them go on to the brick below.
    if (inside && (y % 3 == 1 || x % 3 == 1)) return opaque_offset(96, 44, 30, grain(hash_at(x, y, s + 0xA6A88D3Bu), 12.0f));
    return brick_pixel(x, y, static_cast<uint32_t>(v + 94), {52, 40, 44}, {26, 16, 18}, 10);
}

Color temple_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    const float w = std::sin(0.7f * static_cast<float>(y));
    const float dx = static_cast<float>(x) - 7.5f;
    const float dy = static_cast<float>(y) - 7.5f;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Ring and centre dot come before the veins, so no vein cuts them. Measured from (7.5, 7.5),
    // the dot is the 2 x 2 block at columns and rows 7 and 8.
    if (d >= 5.0f && d < 6.0f) return opaque(170, 70, 40);
    if (d < 1.5f) return opaque(220, 150, 60);
    const float t = (0.6f * static_cast<float>(x) + 2.0f * w) + static_cast<float>(3 * v);
    if (to_i32(t) % 7 == 0) return opaque(70, 54, 66);
    return opaque_offset(44, 34, 46, grain(hash_at(x, y, s + 0xB2802229u), 10.0f));
}

// One turn takes 16 rows in a and 8 columns in b, and x + 2 * y counts modulo 8, so the waves
// continue unbroken where the same cell repeats. Each variant starts a three rows further on.
Color water_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    const float a = 1.6f * std::sin((static_cast<float>(y) + static_cast<float>(3 * v)) * tau * 0.0625f);
    const float b = std::sin(static_cast<float>(x) * tau * 0.125f);
    const int32_t k = round_i32(0.6f * b + a);
    // The sum can be negative: at x = 0, y = 0, v = 3, a is about -0.61, k is -1 and & 7 turns the
    // -1 into 7.
    const int32_t q = (x + k + 2 * y) & 7;
    const int32_t n = grain(hash_at(x, y, s + 0xC686E7C8u), 10.0f);
    if (q == 0) return opaque_offset(65, 115, 165, n);
    if (q == 1) return opaque_offset(45, 87, 135, n);
    return opaque_offset(19, 45, 83, n);
}

// r and z are fractions of the cell and enter the sines in whole turns, so the field repeats at
// the cell's edges. The weights 0.45, 0.35 and 0.2 keep u within about -1..1, and falling
// thresholds cut it into five bands from bright to dark. a is no layer of its own: it bends the
// phase of s2.
Color lava_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    const float p = 1.3f * static_cast<float>(v);
    const float pp = p + p;
    const float r = 0.0625f * static_cast<float>(y);
    const float a = 1.2f * std::sin((r * tau) * 2.0f + p);
    const float z = 0.0625f * static_cast<float>(x);
    const float s1 = 0.45f * std::sin(((r + r) + z) * tau + p);
    const float s2 = 0.35f * std::sin((3.0f * z - r) * tau + a);
    const float s3 = std::sin(((z + z) + 3.0f * r) * tau + pp);
    const float u = 0.2f * s3 + (s1 + s2);
    const int32_t n = grain(hash_at(x, y, s + 0x196BFA4Au), 16.0f);
    if (u > 0.62f) {
        const int32_t h = (n - 8) / 2;
        return opaque_offset(255, 228, 120, h);
    }
    if (u > 0.3f) return opaque_offset(247, 162, 47, n);
    if (u > -0.35f) return opaque_offset(232, 102, 17, n);
    if (u > -0.7f) return opaque_offset(192, 56, 10, n);
    return opaque_offset(142, 32, 6, n);
}

Color wooden_deck_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    if (x <= 1 || x >= 14) return (v + y) % 4 == 0 ? opaque(150, 120, 80) : opaque(96, 70, 42);
    if (y % 4 == 0) return opaque(40, 26, 16);
    if (y % 4 == 2) {
        // At most one dark mark per board, on its middle row: e = 3 puts it at x = 10, and e = 12
        // gives none, as 14..25 holds no multiple of 13.
        const int32_t e = static_cast<int32_t>(fold32(hash_at(y / 4, 1, s + 0x7828A1BAu)) & 15);
        if ((e + x) % 13 == 0) return opaque(60, 40, 24);
    }
    const int32_t n = grain(hash_at(x, y, s + 0xFE146C31u), 14.0f) - ((y & 4) != 0 ? 1 : 7);
    return opaque_offset(126, 88, 52, n);
}

Color stone_deck_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    if (x >= 2 && x <= 13) return brick_pixel(x, y, static_cast<uint32_t>(161 + v), {104, 98, 96}, {46, 40, 40}, 12);
    return opaque_offset(60, 56, 56, grain(hash_at(x, y, s + 0xB35E8A60u), 10.0f));
}

Color ashlar_texel(int32_t x, int32_t y, uint32_t s) {
    const int32_t k = y / 5;
    const int32_t r = y % 5;
    // Odd courses move half a block: at (14, 7), k = 1, r = 2 and (14 + 5) % 10 is 9, a joint. Row
    // 15 starts a fourth course, of which one row shows.
    const int32_t o = k % 2 == 1 ? 5 : 0;
    if (r == 4 || (x + o) % 10 == 9) return opaque_offset(70, 76, 92, grain(hash_at(x, y, s + 0x3CF2B914u), 8.0f));
    const int32_t n = grain(hash_at(x, y, s + 0x48CA4E02u), 12.0f);
    const int32_t t = 5 * static_cast<int32_t>(fold32(hash_at((x + o) / 10, k, s + 0xC2DE838Bu)) & 3);
    const int32_t e = r == 0 ? -4 : -14;
    return opaque_offset(150, 150, 160, n + t + e);
}

uint32_t pick(int32_t x, int32_t y, uint32_t salt) { return fold32(hash_at(x, y, salt)); }

Color stem_texel(int32_t x, int32_t y) {
    if (x % 4 == 0) return opaque(150, 140, 130);
    return pick(x, y, 0x7BA24296u) % 9 == 0 ? opaque(170, 160, 150) : opaque(200, 192, 178);
}

Color cap_texel(int32_t x, int32_t y) {
    constexpr int32_t spots[4][2] = {{4, 4}, {11, 6}, {6, 11}, {12, 12}};
    for (const auto& spot : spots) {
        const int32_t dx = x - spot[0];
        const int32_t dy = y - spot[1];
        // A squared distance of 2 takes in the diagonals, so each spot is a 3 x 3 square.
        if (dx * dx + dy * dy <= 2) return opaque(150, 255, 230);
    }
    return (x + y) % 5 == 0 ? opaque(90, 50, 130) : opaque(120, 66, 170);
}

Color trunk_texel(int32_t x, int32_t y) {
    if (x % 5 == 0 || pick(x, y, 0xB6D82B3Cu) % 7 == 0) return opaque(60, 40, 24);
    return opaque(96, 66, 40);
}

Color foliage_texel(int32_t x, int32_t y, uint32_t salt, Color plain) {
    // One hash serves both tests, so multiples of 35 take the first, darker shade.
    const uint32_t h = pick(x, y, salt);
    if (h % 5 == 0) return opaque(14, 40, 30);
    if (h % 7 == 0) return opaque(52, 96, 62);
    return plain;
}

Color grass_texel(int32_t x, int32_t y, uint32_t salt) {
    const uint32_t h = pick(x, y, salt);
    // The order settles shared multiples: h = 66 divides by both 11 and 6 and takes this colour.
    if (h % 11 == 0) return opaque(176, 200, 96);
    if (h % 6 == 0) return opaque(112, 150, 62);
    if (h % 23 == 0) return opaque(236, 220, 110);
    if (h % 37 == 0) return opaque(230, 236, 240);
    return opaque(140, 176, 78);
}

Color snow_texel(int32_t x, int32_t y, uint32_t salt) {
    const uint32_t h = pick(x, y, salt);
    if (h % 9 == 0) return opaque(214, 222, 236);
    if (h % 23 == 0) return opaque(150, 170, 120);
    return opaque(236, 240, 248);
}

Color pumpkin_texel(int32_t x, int32_t y) {
    const bool eye = (y == 5 || y == 6) && (x == 4 || x == 5 || x == 10 || x == 11);
    const bool mouth = (y == 10 && x >= 3 && x <= 12) || (y == 11 && (x == 6 || x == 8 || x == 10));
    // Comes before the ribs, since the rib at x = 4 would otherwise cut through the left eye and
    // the mouth.
    if (eye || mouth) return opaque(255, 230, 90);
    return x % 4 == 0 ? opaque(190, 90, 20) : opaque(240, 128, 30);
}

// Each salt is the previous one plus 0x85EBCA77, wrapping at 32 bits; the snow salts use the same
// step.
constexpr uint32_t grass_salts[4] = {0x2D43FC88u, 0xB32FC6FFu, 0x391B9176u, 0xBF075BEDu};
constexpr uint32_t snow_salts[4] = {0x6879E52Eu, 0xEE65AFA5u, 0x74517A1Cu, 0xFA3D4493u};

}  // namespace

// v counts from the first cell of the matched range, so cell 98 is water with v = 2. The range
// tests also keep the indices into the salt tables within 0..3. A cell that matches nothing gets
// the pumpkin, so a new cell needs its own test above the last return.
Color wall_texel(int32_t cell, int32_t x, int32_t y) {
    auto salt_of = [](int32_t v) { return variant_salt(static_cast<uint32_t>(v)); };
    if (cell == 56) return boards_texel(x, y, 0x9E795C8Au, 0x24652701u, {62, 42, 28});
    if (cell == 57) return boards_texel(x, y, 0xAA50F178u, 0x303CBBEFu, {54, 54, 64});
    if (cell == 58) return flecked_earth_texel(x, y);
    if (cell >= 72 && cell <= 75) return slab_texel(x, y, salt_of(cell - 72));
    if (cell >= 76 && cell <= 79) return grate_texel(x, y, cell - 76, salt_of(cell - 76));
    if (cell >= 84 && cell <= 87) return temple_texel(x, y, cell - 84, salt_of(cell - 84));
    if (cell >= 96 && cell <= 99) return water_texel(x, y, cell - 96, salt_of(cell - 96));
    if (cell >= 100 && cell <= 103) return lava_texel(x, y, cell - 100, salt_of(cell - 100));
    if (cell == 104 || cell == 105) return wooden_deck_texel(x, y, cell - 104, salt_of(cell - 104));
    if (cell == 106 || cell == 107) return stone_deck_texel(x, y, cell - 106, salt_of(cell - 106));
    if (cell >= 108 && cell <= 111) return ashlar_texel(x, y, salt_of(cell - 108));
    if (cell == 199) return stem_texel(x, y);
    if (cell == 200) return cap_texel(x, y);
    if (cell == 201) return trunk_texel(x, y);
    if (cell == 202) return foliage_texel(x, y, 0xF20E13E2u, opaque(26, 64, 44));
    if (cell == 203) return foliage_texel(x, y, 0x77F9DE59u, opaque(32, 72, 40));
    if (cell >= 204 && cell <= 207) return grass_texel(x, y, grass_salts[cell - 204]);
    if (cell >= 211 && cell <= 214) return snow_texel(x, y, snow_salts[cell - 211]);
    return pumpkin_texel(x, y);
}

}  // namespace bm
