// creature_beds: the bed model of each creature kind on its claimed Lair or Aerie tile.
#include "scene/creature_beds.h"

#include <algorithm>
#include <cmath>

#include "scene/immediate_shapes.h"
#include "scene/popin_headstones.h"

namespace bm {

namespace {

// The bed's own frame: positions turn by theta about the base, boxes keep their axes.
struct BedFrame {
    // The point the bed stands on; the heights passed to at and polar are added to its y.
    Vec3 base;
    // Cosine and sine of the bed's turn. The defaults 1 and 0 mean no turn.
    float c = 1.0f;
    float s = 0.0f;

    Vec3 at(float lx, float y, float lz) const {
        return {base.x + c * lx - s * lz, base.y + y, base.z + s * lx + c * lz};
    }
    // The angle a adds to the bed's own turn because the point still passes through at. A ring
    // thus turns as a whole with its bed.
    Vec3 polar(float r, float a, float y) const { return at(r * std::cos(a), y, r * std::sin(a)); }
};

void box(Gfx& gfx, Vec3 p, Vec3 size, Tint4 colour) { draw_popin_box(gfx, p, size, colour); }

void wooden_bed(Gfx& gfx, const BedFrame& f, float t) {
    box(gfx, f.at(0, 0.14f, 0), {0.42f, 0.05f, 0.78f}, tinted(120, 86, 52, t));
    box(gfx, f.at(0, 0.18f, 0.05f), {0.38f, 0.04f, 0.5f}, tinted(220, 220, 228, t));
    box(gfx, f.at(0, 0.2f, -0.28f), {0.3f, 0.06f, 0.14f}, tinted(240, 240, 245, t));
    const float legs[4][2] = {{-0.18f, -0.35f}, {0.18f, -0.35f}, {-0.18f, 0.35f}, {0.18f, 0.35f}};
    for (const auto& l : legs) box(gfx, f.at(l[0], 0.06f, l[1]), {0.05f, 0.12f, 0.05f}, tinted(100, 70, 44, t));
}

void straw_heap(Gfx& gfx, const BedFrame& f, uint32_t h, float t) {
    // Each straw takes its place from different bits of the hash, so one hash gives the same heap
    // every frame. The remainders 0 to 6 map to -0.24 to 0.24: with h = 12 the first straw has 12
    // % 7 = 5, so lx = 0.16, and 6 % 7 = 6, so lz = 0.24. The largest shift is 18, well within 32
    // bits.
    for (uint32_t n = 0; n < 7; ++n) {
        const float lx = static_cast<float>((h >> (3 * n)) % 7) * 0.08f - 0.24f;
        const float lz = static_cast<float>((h >> (2 * n + 1)) % 7) * 0.08f - 0.24f;
        // Brightness cycles through 0.85, 0.93 and 1.01 so that neighbouring straws stand out from
        // each other.
        const float m = 0.85f + 0.08f * static_cast<float>(n % 3);
        box(gfx, f.at(lx, 0.04f, lz), {0.28f, 0.06f, 0.12f}, tinted(200 * m, 170 * m, 70 * m, t));
    }
}

void web(Gfx& gfx, const BedFrame& f, float t) {
    // The tint works on fractions here, not on 0 to 255: at t = 1 red and green reach 0.95 and
    // blue 1.0, a slightly bluish white, and at t = 0 all three are 0.1.
    const float rg = 0.1f + 0.85f * t;
    const Tint4 colour{rg, rg, 0.1f + 0.9f * t, 0.9f};
    // Pi over 4, an eighth of a full turn, so eight steps close the circle.
    const float quarter = 0.7853982f;
    const Vec3 centre = f.at(0, 0.05f, 0);
    for (int k = 0; k < 8; ++k) {
        draw_popin_line(gfx, centre, f.polar(0.45f, static_cast<float>(k) * quarter, 0.05f), colour, 0.015f);
    }
    for (const float r : {0.14f, 0.28f, 0.42f}) {
        for (int j = 0; j < 8; ++j) {
            // The rings apply the pop-in by hand, to both ends and to the width, where the spokes
            // leave it to draw_popin_line. Without it the rings would not grow together with the
            // spokes. At j = 7 the end angle is a full turn, which meets the first point again.
            const Vec3 a = popin_point(f.polar(r, static_cast<float>(j) * quarter, 0.05f));
            const Vec3 b = popin_point(f.polar(r, static_cast<float>(j + 1) * quarter, 0.05f));
            draw_thick_line_3d(gfx, a, b, colour, 0.012f * popin_factor());
        }
    }
    // Three threads about a third of a turn apart, rising from radius 0.4 near the floor to radius
    // 0.15 at height 0.65.
    for (const float a : {0.0f, 2.1f, 4.2f}) {
        draw_popin_line(gfx, f.polar(0.4f, a, 0.05f), f.polar(0.15f, a, 0.65f), colour, 0.012f);
    }
}

void rug(Gfx& gfx, const BedFrame& f, uint32_t h, float t) {
    box(gfx, f.at(0, 0.06f, 0), {0.62f, 0.12f, 0.5f}, tinted(70, 50, 120, t));
    box(gfx, f.at(0, 0.13f, 0.08f), {0.6f, 0.03f, 0.34f}, tinted(40, 30, 90, t));
    for (uint32_t i = 0; i < 4; ++i) {
        const float lx = static_cast<float>((h >> (4 * i)) % 5) * 0.1f - 0.2f;
        // lz runs from 0 to 0.2 and is never negative, which keeps the spots away from the pillow
        // at -0.18.
        const float lz = static_cast<float>((h >> (4 * i + 2)) % 3) * 0.1f;
        // The spots use plain, which takes no tint, so they keep their colour while the rest of
        // the rug follows t.
        box(gfx, f.at(lx, 0.15f, lz), {0.04f, 0.02f, 0.04f}, plain(240, 210, 90));
    }
    box(gfx, f.at(0, 0.15f, -0.18f), {0.3f, 0.08f, 0.14f}, tinted(200, 190, 220, t));
}

void hides(Gfx& gfx, const BedFrame& f, float t) {
    for (int k = 0; k < 5; ++k) {
        // Steps of 1.3 radians spread five hides around the centre. Their heights alternate
        // between 0.05 and 0.09, so overlapping hides do not share a top plane.
        box(gfx, f.polar(0.15f, 1.3f * static_cast<float>(k), 0.05f + 0.04f * static_cast<float>(k & 1)),
            {0.38f, 0.1f, 0.3f}, tinted(110.0f + 12.0f * static_cast<float>(k), 76, 44, t));
    }
    box(gfx, f.at(0.32f, 0.06f, 0.2f), {0.24f, 0.04f, 0.05f}, tinted(230, 220, 200, t));
}

void plank_bed(Gfx& gfx, const BedFrame& f, float t) {
    box(gfx, f.at(0, 0.12f, 0), {0.72f, 0.06f, 0.4f}, tinted(90, 66, 44, t));
    const float legs[4][2] = {{-0.3f, -0.15f}, {0.3f, -0.15f}, {-0.3f, 0.15f}, {0.3f, 0.15f}};
    for (const auto& l : legs) box(gfx, f.at(l[0], 0.05f, l[1]), {0.06f, 0.1f, 0.06f}, tinted(70, 50, 34, t));
    for (int i = 0; i < 6; ++i) {
        // Six links from -0.3 to 0.3 at heights 0.03 and 0.05 in turn, which makes the row look
        // like a chain.
        box(gfx, f.at(-0.3f + 0.12f * static_cast<float>(i), 0.03f + 0.02f * static_cast<float>(i & 1), 0.24f),
            {0.08f, 0.03f, 0.04f}, tinted(120, 120, 130, t));
    }
}

void mat(Gfx& gfx, const BedFrame& f, float t) {
    box(gfx, f.at(0, 0.05f, 0), {0.6f, 0.1f, 0.48f}, tinted(150, 40, 30, t));
    box(gfx, f.at(0, 0.11f, 0), {0.4f, 0.03f, 0.3f}, tinted(220, 110, 40, t));
}

void rock_ring(Gfx& gfx, const BedFrame& f, float t) {
    for (int k = 0; k < 7; ++k) {
        const float m = 0.8f + 0.2f * static_cast<float>(k & 1);
        // Seven steps of 0.9 make 6.3, just over a full turn, so the ring closes with nearly even
        // gaps. Heights cycle through 0.16, 0.21 and 0.26.
        box(gfx, f.polar(0.36f, 0.9f * static_cast<float>(k), 0.08f),
            {0.18f, 0.16f + 0.05f * static_cast<float>(k % 3), 0.18f}, tinted(90 * m, 86 * m, 92 * m, t));
    }
    for (const float lx : {-0.1f, 0.0f, 0.1f}) {
        box(gfx, f.at(lx, 0.03f, 0.05f), {0.08f, 0.03f, 0.04f}, tinted(130, 130, 140, t));
    }
}

void roost(Gfx& gfx, const BedFrame& f, float t) {
    box(gfx, f.at(-0.32f, 0.45f, 0), {0.06f, 0.9f, 0.06f}, tinted(90, 64, 40, t));
    box(gfx, f.at(0.32f, 0.45f, 0), {0.06f, 0.9f, 0.06f}, tinted(90, 64, 40, t));
    box(gfx, f.at(0, 0.88f, 0), {0.72f, 0.06f, 0.06f}, tinted(110, 78, 48, t));
}

void plinth(Gfx& gfx, const BedFrame& f, float t) {
    box(gfx, f.at(0, 0.2f, 0), {0.5f, 0.4f, 0.5f}, tinted(110, 110, 118, t));
    box(gfx, f.at(0, 0.42f, 0), {0.58f, 0.06f, 0.58f}, tinted(130, 130, 138, t));
}

void pole_nest(Gfx& gfx, const BedFrame& f, float t) {
    box(gfx, f.at(0, 0.3f, 0), {0.08f, 0.6f, 0.08f}, tinted(90, 64, 40, t));
    for (int k = 0; k < 6; ++k) {
        // Six steps of 1.05 again make about a full turn. Red rises from 110 to 140 around the
        // nest so that the twigs can be told apart.
        box(gfx, f.polar(0.16f, 1.05f * static_cast<float>(k), 0.62f), {0.16f, 0.06f, 0.05f},
            tinted(110.0f + 6.0f * static_cast<float>(k), 80, 44, t));
    }
}

void boulder_ring(Gfx& gfx, const BedFrame& f, float t) {
    for (int k = 0; k < 9; ++k) {
        // Nine steps of 0.7 close this wider ring in the same way.
        box(gfx, f.polar(0.42f, 0.7f * static_cast<float>(k), 0.09f),
            {0.2f, 0.18f + 0.04f * static_cast<float>(k % 3), 0.2f}, tinted(60, 44, 44, t));
    }
}

}  // namespace

float bed_popin_factor(float p) {
    // The second factor eases from 0 to 1 and slows towards the end; the first adds a wobble of at
    // most 8 percent that dies out as p nears 1. At p = 0.5 the result is about 0.96 * 0.75 =
    // 0.72. p should stay within 0 to 1, since (2 - p) * p falls again beyond that.
    return (1.0f + 0.08f * (1.0f - p) * std::sin(9.0f * p)) * std::min((2.0f - p) * p, 1.0f);
}

void draw_creature_bed(Gfx& gfx, UnitKind kind, Vec3 base, uint32_t hash, float tint) {
    // The low two bits of the hash choose one of four turns, -0.6, -0.2, 0.2 or 0.6 radians, so
    // beds side by side need not line up while each keeps its turn from frame to frame.
    const float theta = static_cast<float>(hash & 3u) * 0.4f - 0.6f;
    // Sine and cosine are taken once here and shared by all parts of the bed.
    const BedFrame f{base, std::cos(theta), std::sin(theta)};
    switch (kind) {
        case UnitKind::Kobold: straw_heap(gfx, f, hash, tint); break;
        case UnitKind::Spider: web(gfx, f, tint); break;
        case UnitKind::Mage: rug(gfx, f, hash, tint); break;
        case UnitKind::Ogre: hides(gfx, f, tint); break;
        case UnitKind::Jailer: plank_bed(gfx, f, tint); break;
        case UnitKind::Priestess: mat(gfx, f, tint); break;
        case UnitKind::Chainbreaker: rock_ring(gfx, f, tint); break;
        case UnitKind::Bat: roost(gfx, f, tint); break;
        case UnitKind::Gargoyle: plinth(gfx, f, tint); break;
        case UnitKind::Owl: pole_nest(gfx, f, tint); break;
        case UnitKind::Wyrm: boulder_ring(gfx, f, tint); break;
        // A kind without a bed of its own sleeps in the wooden one, so a new kind needs no entry
        // here to be drawn.
        default: wooden_bed(gfx, f, tint); break;
    }
}

}  // namespace bm
