// atlas_rooms: the later room floors, the rival floors, steel, obsidian and the grove ground.
#include "scene/atlas_rooms.h"

#include <cmath>

#include "base/numeric.h"
#include "scene/world_atlas.h"

namespace bm {

namespace {

// Paints one opaque pixel of the room-floor cells from the cell number, x and y, with no stored
// state. room_texel finds the block of four cells, takes the offset inside it as the variant v and
// derives the salt s from v. The chosen painter tests its details in order and returns at the
// first hit, with brick or plain ground last, so moving a test changes which detail lies on top.
// Salt sums are unsigned and may wrap.
uint32_t hash_at(int32_t x, int32_t y, uint32_t salt) {
    return lattice_hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), salt);
}

struct BrickFamily {
    uint32_t salt_base = 0;
    Rgb brick;
    Rgb mortar;
    int32_t amplitude = 10;
};

constexpr BrickFamily aerie_bricks{230, {70, 62, 58}, {36, 30, 30}, 8};
constexpr BrickFamily forge_bricks{300, {52, 46, 46}, {22, 18, 18}, 8};
constexpr BrickFamily prison_bricks{310, {58, 56, 60}, {28, 26, 30}, 6};
constexpr BrickFamily guardpost_bricks{330, {76, 66, 62}, {36, 30, 30}, 8};
constexpr BrickFamily grove_stones{0, {52, 58, 56}, {26, 30, 30}, 8};

struct RivalFloor {
    Rgb brick;
    Rgb mortar;
    Color stud;
};

constexpr RivalFloor rival_floors[3] = {
    {{44, 74, 50}, {20, 36, 24}, opaque(90, 170, 100)},
    {{44, 54, 86}, {20, 24, 44}, opaque(90, 120, 200)},
    {{74, 62, 26}, {36, 30, 12}, opaque(210, 185, 70)},
};

Color family_brick(int32_t x, int32_t y, int32_t v, const BrickFamily& f) {
    return brick_pixel(x, y, f.salt_base + static_cast<uint32_t>(v), f.brick, f.mortar, f.amplitude);
}

Color rival_floor_texel(int32_t x, int32_t y, int32_t v, uint32_t s, const RivalFloor& side) {
    // Four places can hold a stud, (4, 4), (12, 4), (4, 12) and (12, 12), and the hash of x / 8, y
    // / 8 decides each one separately. The salts do not depend on the side, so the three rival
    // floors share stud positions and differ in colour alone.
    if (x % 8 == 4 && y % 8 == 4 && fold32(hash_at(x / 8, y / 8, s + 0x4E2F82ADu)) % 2 == 0) return side.stud;
    return brick_pixel(x, y, static_cast<uint32_t>(250 + v), side.brick, side.mortar, 10);
}

Color aerie_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    if (fold32(hash_at(x, y, s + 0x5DAF7BD8u)) % 41 == 0) return opaque(235, 232, 225);
    // Two sets of slanted lines, moved by v. For v = 0 the first passes (0, 0) and (2, 1), the
    // second (0, 0) and (2, 5). The second sum may be negative, and multiples of 17 still leave 0.
    if ((5 * v + 7 * y + 3 * x) % 13 == 0 || (v - 2 * y + 5 * x) % 17 == 0) return opaque(96, 66, 40);
    if (unit_noise(hash_at(x / 2, y, s - 0x283C4E9Fu)) > 0.62f)
        return opaque_offset(180, 150, 70, grain(hash_at(x, y, s + 0xE39B464Fu), 20.0f));
    return family_brick(x, y, v, aerie_bricks);
}

Color forge_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    if ((11 * v + 3 * y + 7 * x) % 23 == 0) return opaque(255, 120, 40);
    // Steps two columns left per row down, as in (7, 6) and (5, 7) for v = 0, but skips rows 0 and
    // 8, so (3, 8) is left out.
    if (y % 8 != 0 && (v + 2 * y + x) % 19 == 0) return opaque(255, 120, 40);
    if (fold32(hash_at(x, y, s + 0x763D0DEBu)) % 13 == 0) return opaque(120, 120, 130);
    return family_brick(x, y, v, forge_bricks);
}

Color prison_texel(int32_t x, int32_t y, int32_t v) {
    const bool in_square = x >= 5 && x <= 10 && y >= 5 && y <= 10;
    // Even variants alone get the grate: a frame with bars at columns 6 and 8, leaving brick
    // visible at columns 7 and 9 of rows 6 to 9.
    if (v % 2 == 0 && in_square && (x == 5 || x == 10 || y == 5 || y == 10 || x == 6 || x == 8))
        return opaque(30, 30, 34);
    return family_brick(x, y, v, prison_bricks);
}

Color guardpost_texel(int32_t x, int32_t y, int32_t v) {
    if (x == 0 || x == 15 || y == 0 || y == 15) return opaque(120, 30, 34);
    return family_brick(x, y, v, guardpost_bricks);
}

Color grove_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    const uint32_t h = fold32(hash_at(x, y, s + 0x06F341B8u));
    if (h % 41 == 0) return opaque(150, 255, 220);
    if (h % 29 == 0) return opaque(200, 150, 255);
    // Both flecks are tested earlier and so also lie on the stones. Three-pixel blocks whose hash
    // leaves 3 or 4 become stone; the rest use h again for the ground shades.
    if (fold32(hash_at(x / 3, y / 3, s + 0x42292A5Eu)) % 5 >= 3) return family_brick(x, y, v, grove_stones);
    if ((h & 3) == 0) return opaque(46, 112, 96);
    if (h % 3 == 0) return opaque(30, 84, 74);
    return opaque(38, 98, 84);
}

Color steel_texel(int32_t x, int32_t y, uint32_t s) {
    if (x % 8 == 0 || y % 8 == 0) return opaque(44, 48, 58);
    if ((x % 8 == 2 || x % 8 == 6) && y % 4 == 2) return opaque(170, 176, 190);
    if (unit_noise(hash_at(x / 2, y / 2, s - 0x72F23070u)) > 0.86f)
        return opaque_offset(120, 70, 40, grain(hash_at(x, y, s + 0x12F99A07u), 16.0f));
    // The row just under each seam is 10 lighter than the rest of the plate.
    const int32_t k = y % 8 == 1 ? 5 : -5;
    const int32_t n = grain(hash_at(x, y, s - 0x671A9B82u), 10.0f);
    return opaque_offset(96, 102, 116, n + k);
}

Color graveyard_texel(int32_t x, int32_t y, uint32_t s) {
    const float u = unit_noise(hash_at(x, y, s + 0x66BD14C0u));
    if (u > 0.86f) return opaque(70, 96, 52);
    if (u > 0.8f) return opaque(110, 106, 100);
    return opaque_offset(44, 32, 26, grain(hash_at(x / 2, y / 2, s + 0xECA8DF37u), 16.0f));
}

Color arena_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    if (unit_noise(hash_at(x / 3, y / 3, s - 0x22D719F4u)) > 0.9f) return opaque(110, 60, 40);
    // Neighbouring four-pixel strips differ in p, which shifts the dark lines by a row: for v = 0,
    // columns 0 to 3 have them on rows 0, 3, 6 and columns 4 to 7 on rows 2, 5, 8.
    const int32_t p = (x / 4 + v) % 2;
    if ((p + y) % 3 == 0) return opaque(170, 140, 96);
    return opaque_offset(189, 157, 105, grain(hash_at(x, y, s + 0x6314B083u), 14.0f));
}

Color altar_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    const float w = 3.0f * std::sin(0.5f * static_cast<float>(y) + static_cast<float>(v));
    // A column adds less than 1 to k, so neighbours can share a value and the vein can be wider
    // than one pixel; the sine sways it from row to row.
    const int32_t k = to_i32(0.7f * static_cast<float>(x) + w);
    if ((k + y) % 11 == 0) return opaque(150, 20, 30);
    return opaque_offset(25, 21, 27, grain(hash_at(x, y, s + 0x185ECEB2u), 10.0f));
}

Color obsidian_texel(int32_t x, int32_t y, int32_t v, uint32_t s) {
    const uint32_t h = fold32(hash_at(x, y, s + 0x406C59F0u));
    if ((7 * v + 3 * y + 5 * x) % 29 == 0) return opaque(230, 90, 30);
    // The parity of h breaks this line into separate embers, while the test above paints each of
    // its hits.
    if ((v + x + 2 * y) % 23 == 0 && h % 2 == 0) return opaque(230, 90, 30);
    if (h % 11 == 0) return opaque(70, 60, 90);
    if ((x + y) % 7 == 0) return opaque(34, 26, 40);
    return opaque(22, 16, 26);
}

}  // namespace

// v restarts at 0 in each block, so cells 128 and 137 both have v = 2 and the same s. The last
// return has no range test and expects cells 216 to 219.
Color room_texel(int32_t cell, int32_t x, int32_t y) {
    auto in = [cell](int32_t first) { return cell >= first && cell <= first + 3; };
    auto v_of = [cell](int32_t first) { return cell - first; };
    auto s_of = [cell](int32_t first) { return variant_salt(static_cast<uint32_t>(cell - first)); };
    if (in(126)) return aerie_texel(x, y, v_of(126), s_of(126));
    if (in(130)) return steel_texel(x, y, s_of(130));
    if (in(135)) return rival_floor_texel(x, y, v_of(135), s_of(135), rival_floors[0]);
    if (in(139)) return rival_floor_texel(x, y, v_of(139), s_of(139), rival_floors[1]);
    if (in(144)) return forge_texel(x, y, v_of(144), s_of(144));
    if (in(166)) return prison_texel(x, y, v_of(166));
    if (in(170)) return graveyard_texel(x, y, s_of(170));
    if (in(174)) return guardpost_texel(x, y, v_of(174));
    if (in(178)) return arena_texel(x, y, v_of(178), s_of(178));
    if (in(182)) return altar_texel(x, y, v_of(182), s_of(182));
    if (in(189)) return rival_floor_texel(x, y, v_of(189), s_of(189), rival_floors[2]);
    if (in(195)) return obsidian_texel(x, y, v_of(195), s_of(195));
    return grove_texel(x, y, v_of(216), s_of(216));
}

}  // namespace bm
