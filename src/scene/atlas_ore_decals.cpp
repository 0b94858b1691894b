// atlas_ore_decals: the ore veins, the treasure heaps and the two floor decals.
#include "scene/atlas_ore_decals.h"

#include <cmath>
#include <cstdlib>

#include "base/numeric.h"
#include "scene/atlas_terrain.h"

namespace bm {

namespace {

// Computes one pixel of the ore, treasure and decal cells from the cell number and local x, y
// alone, with no stored image or state. ore_decal_texel picks a painter by cell range. Ore cells
// use the distance to the nearest gem in a fixed list and fall back to the earth shared with the
// gold vein. Heaps clip a pattern to one ellipse, and the two decals return nothing wherever the
// floor should show.
struct Gem {
    int32_t x = 0;
    int32_t y = 0;
    bool large = false;
};

// Upper limits on gem distance, which must rise from glint to rim because vein_texel takes the
// first that fits. With the silver row, a small gem has glint at distance 0, gem at 1 and rim at
// 2.
struct VeinKind {
    float glint_below = 0.0f;
    float gem_below = 0.0f;
    float rim_below = 0.0f;
    Color glint;
    Color gem;
    Color rim;
};

struct Vein {
    int32_t kind = 0;  // index into vein_kinds
    uint32_t ground_seed = 0;
    // Entries past this count are default gems at (0, 0) and must not be read; cell 119 lists
    // four.
    int32_t gem_count = 0;
    Gem gems[5] = {};
};

constexpr VeinKind vein_kinds[3] = {
    {0.8f, 2.0f, 2.8f, opaque(245, 245, 255), opaque(180, 186, 200), opaque(100, 104, 118)},
    {0.64f, 1.6f, 2.4f, opaque(255, 150, 170), opaque(210, 30, 60), opaque(110, 16, 36)},
    {0.56f, 1.4f, 2.2f, opaque(255, 255, 255), opaque(150, 230, 255), opaque(70, 140, 190)},
};

// Cells 115..120: silver, ruby and diamond, two variants each.
constexpr Vein veins[6] = {
    {0, 110, 5, {{3, 9, true}, {10, 2, false}, {5, 11, true}, {8, 4, false}, {10, 8, true}}},
    {0, 111, 5, {{12, 10, true}, {12, 13, false}, {7, 13, true}, {5, 12, false}, {4, 7, true}}},
    {1, 120, 5, {{6, 8, true}, {9, 12, false}, {2, 12, true}, {5, 10, false}, {9, 2, true}}},
    {1, 121, 5, {{3, 5, true}, {4, 4, false}, {5, 2, true}, {10, 5, false}, {6, 5, true}}},
    {2, 130, 4, {{3, 2, true}, {10, 9, true}, {2, 4, false}, {5, 6, true}}},
    {2, 131, 5, {{3, 2, true}, {8, 12, false}, {4, 6, true}, {2, 11, false}, {2, 8, true}}},
};

Color vein_texel(const Vein& vein, int32_t x, int32_t y) {
    float d = 99.0f;
    for (int32_t i = 0; i < vein.gem_count; ++i) {
        const Gem& gem = vein.gems[i];
        float di = static_cast<float>(std::abs(x - gem.x) + std::abs(y - gem.y));
        // Moves the bands half a pixel outward: the four neighbours of a large gem score 0.5 and
        // still count as glint, where those of a small one score 1 and do not.
        if (gem.large) di = di - 0.5f;
        if (di < d) d = di;
    }
    const VeinKind& kind = vein_kinds[vein.kind];
    if (d < kind.glint_below) return kind.glint;
    if (d < kind.gem_below) return kind.gem;
    if (d < kind.rim_below) return kind.rim;
    return vein_earth_texel(x, y, variant_salt(vein.ground_seed));
}

// The shared heap outline: the ellipse around (7.5, 11), cut off below row 14.
float heap_ellipse(int32_t x, int32_t y) {
    const float ex = (static_cast<float>(x) - 7.5f) / 7.0f;
    const float ey = (static_cast<float>(y) - 11.0f) / 5.0f;
    return ex * ex + ey * ey;
}

Color silver_heap_texel(int32_t x, int32_t y, float v) {
    if (y % 2 == 0) return opaque(240, 242, 250);
    if (((y & 2) + x) % 4 == 0) return opaque(110, 114, 128);
    if (v > 0.6f) return opaque(150, 156, 172);
    return opaque(196, 200, 216);
}

struct StoneHeap {
    uint32_t salt = 0;
    Color bright;
    Color mid;
    Color dark;
};

constexpr StoneHeap ruby_heap{0xA0362CF8u, opaque(255, 150, 170), opaque(215, 30, 60), opaque(120, 12, 36)};
constexpr StoneHeap diamond_heap{0xDB6C159Eu, opaque(255, 255, 255), opaque(170, 232, 255), opaque(80, 150, 200)};

// Cut stones in a diamond lattice.
Color stone_heap_texel(const StoneHeap& heap, int32_t x, int32_t y, float v) {
    const int32_t a = (x + y) % 4;
    // x - y can be negative, and & 3 still gives 0..3 where % 4 would not: x = 0, y = 1 gives 3.
    const int32_t b = (x - y) & 3;
    if (a == 0 || b == 0) return heap.dark;
    // Adding 16 keeps the difference positive, so the division rounds the same way for all pixels
    // and each stone gets one hash.
    const uint32_t h = lattice_hash(static_cast<uint32_t>((x + y) / 4), static_cast<uint32_t>((x - y + 16) / 4), heap.salt);
    if (fold32(h) % 3 == 0 || (a == 1 && b == 1)) return heap.bright;
    if (v > 0.65f) return heap.dark;
    return heap.mid;
}

AtlasTexel heap_texel(int32_t cell, int32_t x, int32_t y) {
    // The ellipse itself would reach row 15, so this gives the heap its flat base.
    if (y > 14) return std::nullopt;
    const float v = heap_ellipse(x, y);
    if (!(v < 1.0f)) return std::nullopt;
    if (cell == 121) return silver_heap_texel(x, y, v);
    return stone_heap_texel(cell == 122 ? ruby_heap : diamond_heap, x, y, v);
}

AtlasTexel pebbles_texel(int32_t x, int32_t y) {
    struct Stone {
        int32_t x = 0;
        int32_t y = 0;
        int32_t radius = 0;
    };
    constexpr Stone stones[9] = {{5, 5, 2}, {5, 9, 2}, {13, 7, 0}, {5, 13, 1}, {1, 11, 2},
                                 {5, 4, 2}, {9, 6, 0}, {2, 14, 0}, {2, 2, 1}};
    // Stones overlap and the first match wins: (5, 7) is the bottom of the first stone, not the
    // top of the second.
    for (const Stone& stone : stones) {
        if (std::abs(x - stone.x) + std::abs(y - stone.y) > stone.radius) continue;
        if (y < stone.y) return opaque(120, 110, 104);
        return (x + y) % 2 == 0 ? opaque(84, 76, 72) : opaque(66, 60, 56);
    }
    return std::nullopt;
}

AtlasTexel crack_texel(int32_t x, int32_t y) {
    const float fy = static_cast<float>(y);
    const float c = std::sin(1.9f * fy) + (3.0f * std::sin(0.7f * fy) + 8.0f);
    const float fx = static_cast<float>(x);
    bool painted = std::fabs(fx - c) < 0.7f;
    // From row 10 a side branch leaves the main line, 0.8 further right with each row.
    if (!painted && y >= 10) painted = std::fabs(fx - c - 0.8f * static_cast<float>(y - 9)) < 0.6f;
    if (!painted) return std::nullopt;
    return Color{20, 14, 14, 200};
}

}  // namespace

AtlasTexel ore_decal_texel(int32_t cell, int32_t x, int32_t y) {
    if (cell >= 115 && cell <= 120) return vein_texel(veins[cell - 115], x, y);
    if (cell >= 121 && cell <= 123) return heap_texel(cell, x, y);
    if (cell == 124) return pebbles_texel(x, y);
    return crack_texel(x, y);
}

}  // namespace bm
