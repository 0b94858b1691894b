// tower_models: the solid bodies of the defence towers in the 3D view, by kind, level and aim.
#include "scene/tower_models.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numeric.h"
#include "scene/immediate_shapes.h"
#include "scene/picking.h"

namespace bm {

namespace {

// Builds tower bodies from boxes, thick lines and little heads, sized by level and coloured by
// owner and flash. draw_towers draws them directly, while draw_kept_towers describes them as keyed
// items so that unchanged pieces can be reused. Both end in draw_tower, which fills a TowerFrame
// and picks the model function. The models always run through their full list of pieces; a null
// target in the frame is what leaves some out. A piece that depends on the aim must therefore go
// to `turret`, because the body's key does not contain the aim.
constexpr float pi = 3.14159265f;

// One tower's frame: its tile centre, the turn of its aim and its colour factor.
struct TowerFrame {
    Vec3 origin;
    float ca = 1.0f;
    float sa = 0.0f;
    float bright = 1.0f;  // the flash's brightening of every colour but the lamps
    float j = 0.0f;       // level - 1, signed
    // Where the pieces go: those that turn with the aim to `turret`, the rest to `body`; none
    // leaves them out.
    Gfx* body = nullptr;
    // Whatever is placed with turned() belongs here. Sent to `body`, it would stay in its old
    // direction in the kept drawing until something else changed the key.
    Gfx* turret = nullptr;

    Vec3 at(float x, float y, float z) const { return origin + Vec3{x, y, z}; }
    // A point of the parts that turn with the aim: only the centre moves.
    Vec3 turned(float u, float y, float w) const { return origin + Vec3{u * ca - w * sa, y, u * sa + w * ca}; }
    // Takes colour parts from 0 to 255. At the masters' resting brightness of 0.8, 214 becomes
    // about 0.67; during a flash the result can pass 1, as nothing clamps it here.
    Tint4 bytes(float r, float g, float b) const {
        return {r / 255.0f * bright, g / 255.0f * bright, b / 255.0f * bright, 1.0f};
    }
    // Takes parts that are already factors from 0 to 1; passing byte values here would make them
    // 255 times too bright.
    Tint4 stored(float r, float g, float b) const { return {r * bright, g * bright, b * bright, 1.0f}; }
};

TowerFrame frame_of(const Tower& tower, float base_bright) {
    const MapPoint c = tile_center(tower.tile);
    TowerFrame f;
    // The map's y becomes the world's z; the world's y is height, with the ground at 0.
    f.origin = {c.x, 0.0f, c.y};
    f.ca = std::cos(tower.aim);
    f.sa = std::sin(tower.aim);
    // A flash of 0.2 adds 0.3 to the resting brightness, whatever the owner.
    f.bright = base_bright + 1.5f * tower.flash;
    // The signed step keeps level 0 at -1, where an unsigned subtraction would wrap and stretch
    // the model enormously.
    f.j = static_cast<float>(static_cast<int64_t>(tower.level) - 1);
    return f;
}

// The null test here and in the two helpers below is what splits a model into body and turret, so
// model functions should draw through these and not call the shape functions directly.
void box(Gfx* gfx, Vec3 centre, Vec3 size, Tint4 colour) {
    if (gfx != nullptr) draw_box_3d(*gfx, centre, size, colour);
}
void cube(Gfx* gfx, Vec3 centre, float edge, Tint4 colour) { box(gfx, centre, {edge, edge, edge}, colour); }
void line(Gfx* gfx, Vec3 a, Vec3 b, Tint4 colour, float width) {
    if (gfx != nullptr) draw_thick_line_3d(*gfx, a, b, colour, width);
}

void head(Gfx* gfx, const TowerFrame& f, Vec3 offset, Vec3 facing, Tint4 colour) {
    if (gfx != nullptr) draw_little_head(*gfx, f.origin, colour, offset, facing);
}

// ---- master models ----

void draw_master_arrow(const Tower& tower, const TowerFrame& f) {
    const float j = f.j;
    // Height of the platform. It rises by 0.3 a level, as much as the four tiers below it grow
    // together (4 x 0.075), so it stays 0.01 above the top tier.
    const float p = 1.03f + 0.3f * j;
    const Tint4 bone = f.bytes(214, 204, 178);
    const Tint4 iron = f.bytes(58, 56, 64);
    box(f.body, f.at(0, 0.07f, 0), {0.92f, 0.14f, 0.92f}, f.bytes(34, 28, 38));
    box(f.body, f.at(0, 0.19f, 0), {0.78f, 0.1f, 0.78f}, f.bytes(40, 34, 44));
    static constexpr std::array<float, 4> tier_w{0.64f, 0.6f, 0.56f, 0.52f};
    for (int k = 0; k < 4; ++k) {
        // The centre rises by half the tier's growth, so the lowest tier always starts at 0.255.
        // The pitch is 0.03 more than the tier height, which leaves gaps where master_arrow_lights
        // puts its glowing bands.
        const float y = 0.335f + 0.0375f * j + static_cast<float>(k) * (0.19f + 0.075f * j);
        // Adds 0, 4, 8 and 12 to the byte colours, so the tiers get lighter towards the top.
        const float shade = static_cast<float>(4 * k);
        box(f.body, f.at(0, y, 0), {tier_w[k], 0.16f + 0.075f * j, tier_w[k]}, f.bytes(38 + shade, 32 + shade, 42 + shade));
    }
    static constexpr std::array<std::array<float, 2>, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (const auto& c : corners) box(f.body, f.at(0.36f * c[0], 0.35f, 0.36f * c[1]), {0.12f, 0.5f, 0.12f}, f.bytes(36, 30, 40));
    for (const auto& c : corners)
        line(f.body, f.at(0.36f * c[0], 0.58f, 0.36f * c[1]), f.at(0.522f * c[0], 0.95f, 0.522f * c[1]), bone,
                           0.06f);
    box(f.body, f.at(0, p, 0), {0.86f, 0.07f, 0.86f}, iron);
    // 6 spikes at level 1, 8 at level 2, 10 at level 3. The count is always even, so short and
    // tall spikes alternate all the way round without two alike meeting where the ring closes.
    const uint64_t spikes = 4 + 2 * uint64_t{tower.level};
    for (uint64_t k = 0; k < spikes; ++k) {
        const float phi = 2.0f * pi * static_cast<float>(k) / static_cast<float>(spikes);
        const float top = p + (k % 2 == 0 ? 0.29f : 0.35f);
        line(f.body, f.at(0.4f * std::cos(phi), p + 0.03f, 0.4f * std::sin(phi)),
                           f.at(0.48f * std::cos(phi), top, 0.48f * std::sin(phi)), bone, 0.05f);
    }
    // The stock runs along the aim and the crossbar across it; these two lines are the only pieces
    // of this model that turn.
    line(f.turret, f.turned(-0.25f, p + 0.13f, 0), f.turned(0.32f, p + 0.13f, 0), iron, 0.06f);
    line(f.turret, f.turned(0, p + 0.17f, 0.22f), f.turned(0, p + 0.17f, -0.22f), f.bytes(90, 60, 40), 0.04f);
    // Capped at 4, the length of `outward`; higher levels add no more heads.
    const int heads = tower.level <= 1 ? 1 : tower.level == 2 ? 2 : 4;
    static constexpr std::array<Vec3, 4> outward{Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{-1, 0, 0}};
    const float head_y = 0.72f * (1.0f + 0.3f * j);
    for (int k = 0; k < heads; ++k)
        head(f.body, f, Vec3{outward[k].x * 0.33f, head_y, outward[k].z * 0.33f}, outward[k], bone);
    // The level tests add to each other: a level 3 tower has this banner as well as the horns
    // below.
    if (tower.level >= 2) {
        box(f.body, f.at(0.34f, p + 0.47f, -0.34f), {0.03f, 0.9f, 0.03f}, iron);
        box(f.body, f.at(0.46f, p + 0.69f, -0.34f), {0.22f, 0.34f, 0.02f}, f.bytes(128, 18, 26));
    }
    if (tower.level >= 3) {
        for (float s : {-1.0f, 1.0f}) {
            // Each horn is two lines that share the point (0.55 s, p + 0.52), first leaning out
            // and then bending back in with a thinner tip.
            line(f.body, f.at(0.3f * s, p + 0.05f, 0), f.at(0.55f * s, p + 0.52f, 0), bone, 0.08f);
            line(f.body, f.at(0.55f * s, p + 0.52f, 0), f.at(0.45f * s, p + 0.72f, 0), bone, 0.05f);
        }
    }
}

void draw_master_cannon(const Tower& tower, const TowerFrame& f) {
    const float j = f.j;
    // Height of one of the three drums. With the 0.02 gaps they reach 0.59 + 0.15 j, just under
    // the iron plate at 0.60 + 0.15 j.
    const float h = (0.4f + 0.15f * j) / 3.0f;
    const float g = 0.84f + 0.15f * j;
    const Tint4 bone = f.bytes(214, 204, 178);
    const Tint4 iron = f.bytes(58, 56, 64);
    box(f.body, f.at(0, 0.07f, 0), {0.96f, 0.14f, 0.96f}, f.bytes(34, 28, 38));
    static constexpr std::array<float, 3> drum_w{0.86f, 0.82f, 0.78f};
    for (int k = 0; k < 3; ++k) {
        const float w = drum_w[k];
        const float y = 0.15f + h / 2.0f + static_cast<float>(k) * (h + 0.02f);
        // Two crossed boxes, w by 0.8 w and 0.8 w by w, cut the corners of the square so that the
        // drum looks rounder.
        box(f.body, f.at(0, y, 0), {w, h, 0.8f * w}, f.bytes(44, 38, 48));
        box(f.body, f.at(0, y, 0), {0.8f * w, h, w}, f.bytes(40, 34, 44));
        for (int m = 0; m < 8; ++m) {
            // 0.785 is about an eighth of a turn, so the eight studs go once round the drum.
            const float a = 0.785f * static_cast<float>(m);
            cube(f.body, f.at(0.46f * w * std::cos(a), y, 0.46f * w * std::sin(a)), 0.045f, iron);
        }
    }
    box(f.body, f.at(0, 0.64f + 0.15f * j, 0), {0.66f, 0.08f, 0.66f}, iron);
    cube(f.body, f.at(0, g, 0), 0.34f, iron);
    static constexpr std::array<float, 3> barrel{0.28f, 0.26f, 0.24f};
    // Centres at 0.14, 0.28 and 0.42, then the muzzle at 0.56. The cubes are wide enough to
    // overlap at this spacing, so the barrel shows no gaps in line with an axis.
    for (int k = 0; k < 3; ++k) cube(f.turret, f.turned(0.14f * static_cast<float>(k + 1), g, 0), barrel[k], f.bytes(44, 42, 50));
    cube(f.turret, f.turned(0.56f, g, 0), 0.26f, f.bytes(50, 44, 54));
    for (float s : {-1.0f, 1.0f})
        line(f.turret, f.turned(0.05f, g + 0.16f, 0.14f * s), f.turned(-0.1f, g + 0.48f, 0.26f * s), bone, 0.07f);
    if (tower.level >= 2) {
        // Levels above 2 share the second pair of heights, so the links stop climbing at level 3.
        // Every link starts at a and drops to b, and the next starts at a again.
        const float a = tower.level == 2 ? 0.4125f : 0.495f;
        const float b = tower.level == 2 ? 0.335f : 0.41f;
        for (int m = 0; m < 8; ++m) {
            const float u0 = 0.785f * static_cast<float>(m), u1 = 0.785f * static_cast<float>(m + 1);
            line(f.body, f.at(0.47f * std::cos(u0), a, 0.47f * std::sin(u0)),
                               f.at(0.47f * std::cos(u1), b, 0.47f * std::sin(u1)), iron, 0.035f);
        }
        head(f.body, f, {0, 0.5f * (0.6f + 0.15f * j), 0.45f}, {0, 0, 1}, bone);
    }
    if (tower.level >= 3) {
        for (int m = 0; m < 8; ++m) {
            // Starts at about half of the 0.785 step, so the spikes point between the studs of the
            // drums.
            const float psi = 0.39f + 0.785f * static_cast<float>(m);
            line(f.body, f.at(0.44f * std::cos(psi), 0.765f, 0.44f * std::sin(psi)),
                               f.at(0.69f * std::cos(psi), 0.845f, 0.69f * std::sin(psi)), bone, 0.05f);
        }
        head(f.body, f, {0, 0.45f, -0.45f}, {0, 0, -1}, bone);
    }
}

void draw_master_magic(const Tower& tower, const TowerFrame& f) {
    // Shaft height; master_magic_lights computes the same value as h to place the orb and the
    // windows.
    const float t = 1.2f + 0.3f * f.j;
    const Tint4 bone = f.bytes(214, 204, 178);
    box(f.body, f.at(0, 0.06f, 0), {0.86f, 0.12f, 0.86f}, f.bytes(34, 28, 38));
    box(f.body, f.at(0, 0.17f, 0), {0.6f, 0.1f, 0.6f}, f.bytes(42, 36, 46));
    box(f.body, f.at(0, t / 2.0f, 0), {0.34f, t, 0.34f}, f.bytes(38, 32, 42));
    box(f.body, f.at(0, 0.3f * t, 0), {0.44f, 0.3f * t, 0.44f}, f.bytes(44, 38, 48));
    // Distance of a vine from the axis at the six ends of its five pieces: it swells to 0.483 and
    // closes to 0.18 at the tip. The loop reads r[i + 1], so there must be one more entry than
    // pieces.
    static constexpr std::array<float, 6> r{0.4f, 0.46175495f, 0.4831547f, 0.4392433f, 0.32998681f, 0.18033f};
    // Three vines at level 1, spread evenly round the shaft. Adding 2 also keeps the divisor above
    // zero at level 0.
    const uint64_t vines = uint64_t{tower.level} + 2;
    const Tint4 vine = f.bytes(48, 42, 52);
    for (uint64_t k = 0; k < vines; ++k) {
        const float theta = 0.4f + 2.0f * pi * static_cast<float>(k) / static_cast<float>(vines);
        const float c = std::cos(theta), s = std::sin(theta);
        for (int i = 0; i < 5; ++i) {
            // The five pieces climb from 0.2 to t + 0.1, so the tips end a little above the shaft:
            // 0.22 each up to 1.3 at level 1. The last piece is bone, and the width falls from
            // 0.08 to 0.04.
            const float y0 = 0.2f + static_cast<float>(i) * (t - 0.1f) / 5.0f;
            const float y1 = 0.2f + static_cast<float>(i + 1) * (t - 0.1f) / 5.0f;
            line(f.body, f.at(r[i] * c, y0, r[i] * s), f.at(r[i + 1] * c, y1, r[i + 1] * s), i < 4 ? vine : bone,
                               0.08f - 0.01f * static_cast<float>(i));
        }
    }
    for (int k = 0; k < 4; ++k) {
        // About 45 degrees plus quarter turns, which puts the four prongs on the diagonals. They
        // spread from 0.14 to 0.24 to leave room for the orb.
        const float psi = 0.78f + 1.57f * static_cast<float>(k);
        line(f.body, f.at(0.14f * std::cos(psi), t, 0.14f * std::sin(psi)),
                           f.at(0.24f * std::cos(psi), t + 0.42f, 0.24f * std::sin(psi)), bone, 0.05f);
    }
    head(f.body, f, {0, 0.35f * t, 0.24f}, {0, 0, 1}, bone);
    if (tower.level >= 3) head(f.body, f, {0, 0.35f * t, -0.24f}, {0, 0, -1}, bone);
}

// ---- stone models ----

void draw_lamps(const Tower& tower, const TowerFrame& f) {
    // Built without bytes() or stored(), so the lamps keep their colour when the tower flashes.
    const Tint4 lamp{240.0f / 255.0f, 200.0f / 255.0f, 70.0f / 255.0f, 1.0f};
    // One lamp per level on the +z side, at x = -0.2, 0 and 0.2 for level 3; level 0 has none.
    for (uint32_t k = 0; k < tower.level; ++k) cube(f.body, f.at(-0.2f + 0.2f * static_cast<float>(k), 0.25f, 0.46f), 0.09f, lamp);
}

void draw_stone_arrow(const Tower& tower, const TowerFrame& f) {
    const float t = 1.0f + 0.3f * f.j;
    box(f.body, f.at(0, 0.08f, 0), {0.86f, 0.16f, 0.86f}, f.stored(0.5527f, 0.5509f, 0.5818f));
    box(f.body, f.at(0, t / 2.0f, 0), {0.66f, t, 0.66f}, f.stored(0.7027f, 0.6924f, 0.6833f));
    // The spacing is fixed and the count follows the height, so a taller shaft gets more bands,
    // not wider gaps. The loop starts at 1 to leave out a band at ground level.
    const uint32_t bands = to_u32(t / 0.22f);
    for (uint32_t k = 1; k < bands; ++k)
        box(f.body, f.at(0, 0.22f * static_cast<float>(k), 0), {0.68f, 0.025f, 0.68f}, f.stored(0.5088f, 0.5095f, 0.5521f));
    const Tint4 slit = f.stored(0.2159f, 0.2334f, 0.3541f);
    for (float s : {1.0f, -1.0f}) box(f.body, f.at(0, 0.62f * t, 0.34f * s), {0.06f, 0.2f, 0.02f}, slit);
    for (float s : {1.0f, -1.0f}) box(f.body, f.at(0.34f * s, 0.62f * t, 0), {0.02f, 0.2f, 0.06f}, slit);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) cube(f.body, f.at(0.36f * sx, t - 0.08f, 0.36f * sz), 0.12f, f.stored(0.5929f, 0.5889f, 0.6090f));
    box(f.body, f.at(0, t + 0.04f, 0), {0.94f, 0.08f, 0.94f}, f.stored(0.1891f, 0.2947f, 0.6457f));
    const Tint4 merlon = f.stored(0.7540f, 0.7407f, 0.7179f);
    // Four places along each of the four sides. Swapping a and 0.42 s between the two boxes covers
    // the x sides and the z sides in one pass, 16 merlons in total.
    for (float a : {-0.39f, -0.13f, 0.13f, 0.39f})
        for (float s : {1.0f, -1.0f}) {
            box(f.body, f.at(a, t + 0.17f, 0.42f * s), {0.11f, 0.18f, 0.11f}, merlon);
            box(f.body, f.at(0.42f * s, t + 0.17f, a), {0.11f, 0.18f, 0.11f}, merlon);
        }
    box(f.body, f.at(0.3f, t + 0.45f, 0.3f), {0.03f, 0.7f, 0.03f}, f.stored(0.8967f, 0.8753f, 0.8145f));
    box(f.body, f.at(0.42f, t + 0.7f, 0.3f), {0.22f, 0.12f, 0.02f}, f.stored(0.2353f, 0.3529f, 0.7059f));
    // Like the bands, the rungs keep their distance of 0.15 and grow in number with the shaft.
    const uint32_t rungs = to_u32(t / 0.15f);
    for (uint32_t k = 0; k < rungs; ++k)
        box(f.body, f.at(-0.2f, 0.1f + 0.15f * static_cast<float>(k), 0.35f), {0.2f, 0.025f, 0.03f},
            f.stored(0.1787f, 0.2780f, 0.6144f));
    // The rails run the full height of the shaft and lie just inside the ends of the rungs, which
    // reach from x = -0.3 to -0.1.
    for (float x : {-0.29f, -0.11f}) box(f.body, f.at(x, t / 2.0f, 0.35f), {0.025f, t, 0.03f}, f.stored(0.1699f, 0.2641f, 0.5882f));
    draw_lamps(tower, f);
}

void draw_stone_cannon(const Tower& tower, const TowerFrame& f) {
    const float j = f.j;
    const float s = 1.0f + 0.25f * j;
    const float g = 0.82f + 0.15f * j;
    static constexpr std::array<float, 4> drum_w{0.92f, 0.89f, 0.86f, 0.83f};
    // The drums are 0.15 s apart, which is 0.15 + 0.0375 j, so this height lets neighbours overlap
    // by 0.01 at any level. Change the two together or gaps open.
    const float dh = 0.16f + 0.0375f * j;
    for (int k = 0; k < 4; ++k) {
        const float w = drum_w[k];
        const Vec3 c = f.at(0, 0.075f * static_cast<float>(2 * k + 1) * s, 0);
        box(f.body, c, {w, dh, 0.82f * w}, f.stored(0.6954f, 0.6855f, 0.6783f));
        box(f.body, c, {0.82f * w, dh, w}, f.stored(0.6515f, 0.6441f, 0.6486f));
    }
    const Tint4 ring = f.stored(0.4173f, 0.4232f, 0.4903f);
    box(f.body, f.at(0, 0.21f * s, 0), {0.94f, 0.05f, 0.94f}, ring);
    box(f.body, f.at(0, 0.45f * s, 0), {0.9f, 0.05f, 0.9f}, ring);
    box(f.body, f.at(0, 0.65f + 0.15f * j, 0), {0.62f, 0.1f, 0.62f}, f.stored(0.1595f, 0.2473f, 0.5569f));
    for (float w : {-0.14f, 0.14f}) box(f.turret, f.turned(0, g - 0.05f, w), {0.14f, 0.16f, 0.14f}, f.stored(0.1699f, 0.2641f, 0.5882f));
    const Tint4 metal = f.stored(0.3404f, 0.3507f, 0.4383f);
    // The hub lies on the axis and so looks the same at any aim, which lets it stay with the body.
    cube(f.body, f.at(0, g, 0), 0.2f, metal);
    static constexpr std::array<float, 4> barrel{0.188f, 0.176f, 0.164f, 0.152f};
    // k starts at 1 to put the first cube 0.13 out from the hub, hence barrel[k - 1].
    for (int k = 1; k <= 4; ++k) cube(f.turret, f.turned(0.13f * static_cast<float>(k), g, 0), barrel[k - 1], metal);
    cube(f.turret, f.turned(0.58f, g, 0), 0.2f, f.stored(0.5088f, 0.5095f, 0.5521f));
    const Tint4 ball = f.stored(0.2818f, 0.2955f, 0.3987f);
    // The pile of three balls belongs to the body and stays in its corner while the gun turns.
    cube(f.body, f.at(0.3f, g - 0.07f, -0.28f), 0.07f, ball);
    cube(f.body, f.at(0.38f, g - 0.07f, -0.2f), 0.07f, ball);
    cube(f.body, f.at(0.34f, g + 0.01f, -0.24f), 0.07f, ball);
    draw_lamps(tower, f);
}

void draw_stone_magic(const Tower& tower, const TowerFrame& f) {
    const float t = 1.2f + 0.3f * f.j;
    box(f.body, f.at(0, 0.06f, 0), {0.82f, 0.12f, 0.82f}, f.stored(0.4648f, 0.4681f, 0.5224f));
    box(f.body, f.at(0, 0.17f, 0), {0.62f, 0.1f, 0.62f}, f.stored(0.5234f, 0.5233f, 0.5620f));
    box(f.body, f.at(0, t / 2.0f, 0), {0.4f, t, 0.4f}, f.stored(0.5893f, 0.5854f, 0.6066f));
    // Covers the upper half of the shaft, from 0.5 t to t; the buttresses below stand on the
    // ground and end at 0.44 t.
    box(f.body, f.at(0, 0.75f * t, 0), {0.32f, 0.5f * t, 0.46f}, f.stored(0.6369f, 0.6303f, 0.6387f));
    const Tint4 buttress = f.stored(0.5124f, 0.5129f, 0.5546f);
    for (float s : {1.0f, -1.0f}) box(f.body, f.at(0.25f * s, 0.22f * t, 0), {0.1f, 0.44f * t, 0.12f}, buttress);
    for (float s : {1.0f, -1.0f}) box(f.body, f.at(0, 0.22f * t, 0.25f * s), {0.12f, 0.44f * t, 0.1f}, buttress);
    box(f.body, f.at(0, t, 0), {0.58f, 0.08f, 0.58f}, f.stored(0.7247f, 0.7131f, 0.6981f));
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            box(f.body, f.at(0.24f * sx, t + 0.12f, 0.24f * sz), {0.06f, 0.18f, 0.06f}, f.stored(0.7759f, 0.7614f, 0.7328f));
    draw_lamps(tower, f);
}

// The Rune tower's two colour sets: the masters' dark stone in bytes, the heroes' pale one as
// stored factors.
struct RuneColours {
    // A reference, so this object must not outlive the frame it was made from.
    const TowerFrame& f;
    bool heroes;
    // The two arguments use different scales: `other` holds bytes up to 255, `hero` factors up to
    // 1. Swapping them gives wildly wrong brightness.
    Tint4 pick(std::array<float, 3> other, std::array<float, 3> hero) const {
        return heroes ? f.stored(hero[0], hero[1], hero[2]) : f.bytes(other[0], other[1], other[2]);
    }
};

void draw_stone_rune(const Tower& tower, const TowerFrame& f) {
    const float j = f.j;
    // Distance between tiers. The tiers are 0.005 taller than this, so they overlap slightly, and
    // five steps of 0.05 a level match the roof's rise of 0.25.
    const float d = 0.232f + 0.05f * j;
    const float roof = 1.45f + 0.25f * j;
    const RuneColours set{f, tower.hero};
    const Tint4 bronze = f.bytes(176, 112, 56);
    box(f.body, f.at(0, 0.07f, 0), {0.96f, 0.14f, 0.96f}, set.pick({70, 66, 70}, {0.4868f, 0.4888f, 0.5373f}));
    box(f.body, f.at(0, 0.19f, 0), {0.84f, 0.1f, 0.84f}, set.pick({84, 80, 86}, {0.5673f, 0.5647f, 0.5917f}));
    static constexpr std::array<float, 5> tier_w{0.72f, 0.67f, 0.62f, 0.57f, 0.52f};
    static constexpr std::array<std::array<float, 3>, 5> other{
        {{96, 92, 98}, {94, 90, 98}, {92, 88, 98}, {90, 86, 98}, {88, 84, 98}}};
    static constexpr std::array<std::array<float, 3>, 5> hero{{{0.6332f, 0.6268f, 0.6363f},
                                                                {0.6259f, 0.6199f, 0.6313f},
                                                                {0.6186f, 0.6130f, 0.6264f},
                                                                {0.6112f, 0.6061f, 0.6214f},
                                                                {0.6039f, 0.5992f, 0.6165f}}};
    for (int k = 0; k < 5; ++k) {
        const float w = tier_w[k];
        const float kf = static_cast<float>(k);
        box(f.body, f.at(0, 0.356f + 0.025f * j + kf * d, 0), {w, 0.237f + 0.05f * j, w}, set.pick(other[k], hero[k]));
        // 0.03 wider than its tier, so the bronze band stands out by 0.015 on each side.
        box(f.body, f.at(0, 0.25f + kf * d, 0), {w + 0.03f, 0.035f, w + 0.03f}, bronze);
    }
    const Tint4 pillar = set.pick({78, 74, 80}, {0.5344f, 0.5337f, 0.5694f});
    static constexpr std::array<std::array<float, 2>, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    // Half the height is used as the centre, so the pillars stand on the ground and grow by 0.15 a
    // level, with the bronze caps below following.
    for (const auto& c : corners)
        box(f.body, f.at(0.38f * c[0], 0.42f + 0.075f * j, 0.38f * c[1]), {0.14f, 0.84f + 0.15f * j, 0.14f}, pillar);
    for (const auto& c : corners) box(f.body, f.at(0.38f * c[0], 0.89f + 0.15f * j, 0.38f * c[1]), {0.17f, 0.08f, 0.17f}, bronze);
    box(f.body, f.at(0, 0.42f, 0.37f), {0.26f, 0.4f, 0.04f}, f.bytes(120, 76, 40));
    box(f.body, f.at(0, 0.64f, 0.38f), {0.32f, 0.06f, 0.05f}, set.pick({110, 106, 112}, {0.7101f, 0.6993f, 0.6882f}));
    box(f.body, f.at(0, roof, 0), {0.62f, 0.1f, 0.62f}, set.pick({60, 58, 64}, {0.4429f, 0.4474f, 0.5076f}));
    box(f.body, f.at(0, roof + 0.11f, 0), {0.3f, 0.12f, 0.42f}, set.pick({48, 48, 54}, {0.3843f, 0.3922f, 0.4680f}));
    box(f.body, f.at(0, roof + 0.2f, 0), {0.42f, 0.08f, 0.56f}, set.pick({56, 56, 62}, {0.4282f, 0.4336f, 0.4977f}));
    for (const auto& c : corners) box(f.body, f.at(0.27f * c[0], roof + 0.11f, 0.27f * c[1]), {0.08f, 0.22f, 0.08f}, bronze);
    draw_lamps(tower, f);
}

}  // namespace

bool tower_shown(const Game& game, const Tower& tower) { return tile_shown(game.map, tower.tile); }

// Decides both the model set and the resting brightness. A master's Rune tower counts as stone
// too, since draw_stone_rune serves both owners.
bool tower_is_stone(const Tower& tower) { return tower.hero || tower.kind == TowerKind::Rune; }

namespace {

// Which of a tower's pieces are drawn: all, or those that stand still or turn with its aim.
enum class TowerPieces : uint8_t { Whole, Body, Turret };

void draw_tower(Gfx& gfx, const Tower& tower, TowerPieces pieces) {
    const bool stone = tower_is_stone(tower);
    TowerFrame f = frame_of(tower, stone ? 0.75f : 0.8f);
    // Whole leaves both targets set, Body clears the turret and Turret clears the body, so the two
    // partial calls together draw exactly what Whole does.
    f.body = pieces == TowerPieces::Turret ? nullptr : &gfx;
    f.turret = pieces == TowerPieces::Body ? nullptr : &gfx;
    if (stone) {
        switch (tower.kind) {
        case TowerKind::Arrow: draw_stone_arrow(tower, f); break;
        case TowerKind::Cannon: draw_stone_cannon(tower, f); break;
        case TowerKind::Magic: draw_stone_magic(tower, f); break;
        case TowerKind::Rune: draw_stone_rune(tower, f); break;
        default: break;  // a kind outside the table has no model
        }
    } else {
        switch (tower.kind) {
        case TowerKind::Arrow: draw_master_arrow(tower, f); break;
        case TowerKind::Cannon: draw_master_cannon(tower, f); break;
        case TowerKind::Magic: draw_master_magic(tower, f); break;
        default: break;
        }
    }
}

// Whether the model has pieces that turn with the aim: the masters' Arrow and Cannon towers and
// the heroes' Cannon tower.
bool tower_turns(const Tower& tower) {
    // Must agree with the models that draw to f.turret. A model that does so but is missing here
    // would lose its turning pieces in draw_kept_towers, though not in draw_towers.
    if (tower_is_stone(tower)) return tower.kind == TowerKind::Cannon;
    return tower.kind == TowerKind::Arrow || tower.kind == TowerKind::Cannon;
}

}  // namespace

void draw_towers(Gfx& gfx, const Game& game) {
    for (const Tower& tower : game.towers)
        if (tower_shown(game, tower)) draw_tower(gfx, tower, TowerPieces::Whole);
}

void draw_kept_towers(Gfx& gfx, KeptProps& kept, const KeptView& view, const Game& game) {
    // At least 1, because the tile number is divided by it below.
    const uint64_t w = std::max<uint64_t>(game.map.w, 1);
    // These three lists run in parallel: entry k of each describes the same piece. Push to all
    // three together, or the callback at the end draws the wrong tower for an item.
    std::vector<KeptItem> items;
    std::vector<const Tower*> towers;
    std::vector<TowerPieces> pieces;
    for (const Tower& tower : game.towers) {
        if (!tower_shown(game, tower)) continue;
        // The body is drawn from the tower's place on this map, kind, level and owner; the
        // flash brightens it and the turret also turns with the aim. A tower that shoots, or
        // reloads to shoot again, is on the move: its flash and aim are drawn apart from what is
        // kept, and only once it waits for a target again is its new pose kept.
        const MapPoint c = tile_center(tower.tile);
        // Splits the tile number into column and row: with a map 10 wide, tile 23 is column 3, row
        // 2.
        const uint64_t chunk = chunk_index(tower.tile % w, tower.tile / w);
        const bool moving = tower.flash > 0.0f || tower.cd > 0.0f;
        uint64_t flash = 0;
        mix_key(flash, tower.flash);
        towers.push_back(&tower);
        pieces.push_back(TowerPieces::Body);
        // The closing 0 or 1 tells a tower's body from its turret, which otherwise have the same
        // key. The flash goes in separately as the pose, next to the flag for a moving tower.
        items.push_back({chunk, kept_key(c.x, c.y, tower.kind, tower.level, tower.hero, 0), flash, moving});
        if (!tower_turns(tower)) continue;
        // The turret's pose starts from the flash and adds the aim, so a mere turn changes this
        // item and leaves the body's alone.
        uint64_t pose = flash;
        mix_key(pose, tower.aim);
        towers.push_back(&tower);
        pieces.push_back(TowerPieces::Turret);
        items.push_back({chunk, kept_key(c.x, c.y, tower.kind, tower.level, tower.hero, 1), pose, moving});
    }
    draw_kept_family(gfx, kept, PropFamily::Towers, view, items,
                     [&](Gfx& into, size_t k) { draw_tower(into, *towers[k], pieces[k]); });
}

}  // namespace bm
