// treasury_library: treasure chests that show their fill, bookcases and reading desks.
#include "scene/treasury_library.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scene/immediate_shapes.h"
#include "scene/popin_headstones.h"

namespace bm {

// Builds treasury and library furniture from boxes set around a tile centre. The hash passed in
// chooses the variations, so a piece keeps its look from frame to frame as long as its hash stays
// the same. For a chest the gold sets the fill, and the fill decides between a shut lid, an open
// chest and a heaped one with loose coins. Wood, brass, books and paper take the tint, while
// treasure and coins are coloured without it.
void draw_treasure_chest(Gfx& gfx, Vec3 m, uint32_t h, float t, int32_t gold, uint8_t treasure) {
    const float f = std::clamp(static_cast<float>(gold) / 500.0f, 0.0f, 1.0f);
    // Depth of the treasure, from 0.06 up to 0.32 at 500 gold or more; 250 gold gives 0.19.
    const float d = 0.26f * f + 0.06f;
    const uint32_t q = h & 3u;
    const float a = static_cast<float>(q) * 1.5707964f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const auto at = [&](float lx, float y, float lz) {
        return Vec3{m.x + c * lx - s * lz, y, m.z + s * lx + c * lz};
    };
    const auto box = [&](Vec3 p, float sx, float sy, float sz, Tint4 colour) {
        // The boxes stay aligned to the axes, so an odd quarter turn is made by swapping width and
        // depth, while `at` turns the centre.
        if (q & 1u) std::swap(sx, sz);
        draw_popin_box(gfx, p, {sx, sy, sz}, colour);
    };
    static constexpr float colours[4][3] = {{240, 196, 60}, {205, 210, 225}, {220, 40, 70}, {180, 235, 255}};
    const float* tc = colours[treasure & 3u];
    const Tint4 treasure_colour = plain(tc[0], tc[1], tc[2]);
    const Tint4 wood = tinted(110, 70, 36, t);
    const Tint4 brass = tinted(170, 140, 70, t);

    box(at(0, 0.16f, 0), 0.56f, 0.32f, 0.4f, wood);
    box(at(0, 0.16f, 0), 0.58f, 0.05f, 0.42f, brass);
    box(at(0, 0.18f, 0.21f), 0.08f, 0.1f, 0.02f, brass);
    // Below 10 gold the chest is shut and nothing inside is drawn.
    if (f < 0.02f) {
        box(at(0, 0.36f, 0), 0.58f, 0.08f, 0.42f, wood);
        return;
    }
    box(at(0, 0.5f, -0.24f), 0.58f, 0.32f, 0.06f, wood);
    box(at(0, d / 2.0f + 0.02f, 0), 0.5f, d, 0.34f, treasure_colour);
    // The heap and coins need more than 350 gold.
    if (f <= 0.7f) return;
    box(at(0.05f, d + 0.05f, 0.02f), 0.3f, 0.08f, 0.22f, treasure_colour);
    // Each coin takes other bits of the hash and lands on a grid of 5 by 3 places; two coins may
    // share one.
    const uint32_t coins[3][2] = {{h % 5, h % 3}, {(h >> 3) % 5, (h >> 2) % 3}, {(h >> 6) % 5, (h >> 4) % 3}};
    for (const auto& coin : coins) {
        const float lx = static_cast<float>(coin[0]) * 0.08f - 0.16f;
        const float lz = static_cast<float>(coin[1]) * 0.06f - 0.06f;
        box(at(lx, d + 0.1f, lz), 0.06f, 0.03f, 0.06f, plain(255, 240, 180));
    }
}

void draw_reading_desk(Gfx& gfx, Vec3 m, float t) {
    draw_popin_box(gfx, {m.x, 0.3f, m.z}, {0.1f, 0.6f, 0.1f}, tinted(90, 60, 38, t));
    draw_popin_box(gfx, {m.x, 0.62f, m.z}, {0.42f, 0.04f, 0.3f}, tinted(110, 74, 46, t));
    draw_popin_box(gfx, {m.x, 0.66f, m.z}, {0.3f, 0.02f, 0.2f}, tinted(230, 222, 200, t));
    // Its top is 0.01 above the page, so the strip shows.
    draw_popin_box(gfx, {m.x, 0.67f, m.z}, {0.01f, 0.02f, 0.2f}, tinted(120, 40, 40, t));
    draw_disc_3d(gfx, {m.x, 0.01f, m.z}, Tint4{0.0f, 0.0f, 0.0f, 0.25f}, 12, 0.25f);
}

void draw_bookcase(Gfx& gfx, Vec3 m, uint32_t h, float t) {
    static constexpr float palette[6][3] = {{150, 40, 40},  {40, 80, 140},  {60, 120, 60},
                                            {160, 130, 50}, {100, 60, 120}, {180, 170, 150}};
    draw_popin_box(gfx, {m.x, 0.45f, m.z}, {0.86f, 0.9f, 0.3f}, tinted(70, 44, 28, t));
    for (uint32_t k = 0; k < 3; ++k) {
        const float shelf = 0.28f * static_cast<float>(k);
        draw_popin_box(gfx, {m.x, 0.08f + shelf, m.z}, {0.8f, 0.03f, 0.32f}, tinted(90, 60, 38, t));
        float u = -0.36f;
        // A book starts left of 0.34 and is at most 0.09 wide, so the row ends within the case's
        // half width of 0.43.
        for (uint32_t n = 0; u < 0.34f; ++n) {
            // The remainders keep both shifts below 32, the width of the hash.
            const uint32_t a = (h >> ((5 * k + n) % 24)) % 3;
            const uint32_t b = (h >> (n % 20)) % 3;
            const float w = 0.05f + 0.02f * static_cast<float>(a);
            const float e = 0.16f + 0.025f * static_cast<float>(b);
            // Mixes shelf, hash and book number into a colour choice; the unsigned products are
            // meant to wrap.
            uint32_t v = (k * 668265263u) ^ (h * 2246822519u) ^ (n * 374761393u);
            v ^= v >> 13;
            v *= 1274126177u;
            v ^= v >> 16;
            const float* c = palette[v % 6];
            // Drawn at nine tenths of its width, which leaves a gap between neighbours.
            draw_popin_box(gfx, {m.x + u + w / 2.0f, 0.1f + shelf + e / 2.0f, m.z - 0.02f}, {0.9f * w, e, 0.24f},
                           tinted(c[0], c[1], c[2], t));
            u += w;
        }
    }
}

}  // namespace bm
