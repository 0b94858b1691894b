// workshop_dungeon: the furniture of training rooms, torture chambers, prisons, temples and forges.
#include "scene/workshop_dungeon.h"

#include <cmath>
#include <cstdlib>

#include "scene/immediate_shapes.h"
#include "scene/popin_headstones.h"

namespace bm {

namespace {

// Builds each piece of furniture from a few boxes and lines passed straight to the drawing
// helpers, keeping nothing between calls. Most public functions take the middle of the piece as m,
// and off and box turn local offsets into world positions: dx and dz are added to m, while y is
// used as the world height, so m.y has no effect. The hash picks a variant or shifts a piece, so
// the same hash gives the same furniture in every frame. Time moves only a busy training piece and
// a turning wheel.
Vec3 off(Vec3 m, float dx, float y, float dz) { return {m.x + dx, y, m.z + dz}; }

void box(Gfx& gfx, Vec3 m, float dx, float y, float dz, Vec3 size, Tint4 colour) {
    draw_popin_box(gfx, off(m, dx, y, dz), size, colour);
}

// The kinds a prison cell opens onto: walkable ground (a Door too), never another cell.
bool opens_onto(const Tile& tile) {
    // Kinds not listed fall to the default and get no bars, so a new walkable kind has to be added
    // here.
    switch (tile.k) {
        case TileKind::Floor: case TileKind::Treasury: case TileKind::Lair: case TileKind::Farm:
        case TileKind::Training: case TileKind::Library: case TileKind::Portal: case TileKind::Gate:
        case TileKind::Torture: case TileKind::Temple: case TileKind::Bridge: case TileKind::LavaBridge:
        case TileKind::Shard: case TileKind::Aerie: case TileKind::ManaSpring: case TileKind::RuneChest:
        case TileKind::Forge: case TileKind::Door: case TileKind::Graveyard: case TileKind::GuardPost:
        case TileKind::Arena: case TileKind::Altar: case TileKind::Obsidian: case TileKind::Grove:
            return true;
        // A drawbridge counts only while bit 0 of rs is clear: rs 2 gives true, rs 3 gives false.
        case TileKind::Drawbridge: return (tile.rs & 1u) == 0;
        default: return false;
    }
}

}  // namespace

void draw_training_piece(Gfx& gfx, Vec3 m, uint32_t h, float t, bool busy, float time) {
    const Tint4 wood = tinted(100, 70, 44, t);
    switch (h % 3) {
        case 0: {
            // An idle dummy stands still at 0 to 6 radians, just under a full turn, so neighbours
            // with different hashes face different ways. Since 3 and 7 share no factor, picking
            // this variant with h % 3 still leaves all seven angles possible.
            const float theta = busy ? 6.0f * time : static_cast<float>(h % 7);
            const float c = 0.3f * std::cos(theta);
            const float s = 0.3f * std::sin(theta);
            box(gfx, m, 0, 0.35f, 0, {0.08f, 0.7f, 0.08f}, wood);
            box(gfx, m, 0, 0.5f, 0, {0.2f, 0.28f, 0.2f}, tinted(200, 170, 100, t));
            box(gfx, m, 0, 0.72f, 0, {0.14f, 0.14f, 0.14f}, tinted(210, 180, 120, t));
            // The arms are one line through the post, its ends mirrored about m, so it keeps its
            // length of 0.6 at every angle.
            draw_popin_line(gfx, off(m, -c, 0.58f, -s), off(m, c, 0.58f, s), tinted(120, 84, 50, t), 0.06f);
            box(gfx, m, 0, 0.03f, 0, {0.34f, 0.06f, 0.34f}, tinted(80, 56, 36, t));
            break;
        }
        case 1:
            box(gfx, m, -0.3f, 0.3f, 0, {0.06f, 0.6f, 0.06f}, wood);
            box(gfx, m, 0.3f, 0.3f, 0, {0.06f, 0.6f, 0.06f}, wood);
            box(gfx, m, 0, 0.56f, 0, {0.66f, 0.05f, 0.08f}, tinted(110, 78, 48, t));
            // Each upright spans heights 0.07 to 0.53 and so ends just below the rail, whose
            // underside is at 0.535.
            for (const float dx : {-0.15f, 0.0f, 0.15f}) {
                box(gfx, m, dx, 0.3f, 0.03f, {0.03f, 0.46f, 0.02f}, tinted(190, 195, 205, t));
                box(gfx, m, dx, 0.12f, 0.03f, {0.1f, 0.02f, 0.03f}, tinted(110, 80, 40, t));
            }
            break;
        default: {
            // The sway of at most 0.05 is added to the four target boards but not to the post
            // behind them, which stays put.
            const float s = busy ? 0.05f * std::sin(14.0f * time) : 0.0f;
            box(gfx, m, 0, 0.25f, 0.1f, {0.06f, 0.5f, 0.06f}, wood);
            const Tint4 pale = tinted(230, 225, 210, t);
            const Tint4 red = tinted(200, 40, 40, t);
            // Each smaller square sits 0.01 further towards negative z. With equal thickness their
            // front faces would otherwise share a plane and flicker against each other.
            box(gfx, m, s, 0.55f, 0, {0.5f, 0.5f, 0.04f}, pale);
            box(gfx, m, s, 0.55f, -0.01f, {0.36f, 0.36f, 0.04f}, red);
            box(gfx, m, s, 0.55f, -0.02f, {0.22f, 0.22f, 0.04f}, pale);
            box(gfx, m, s, 0.55f, -0.03f, {0.1f, 0.1f, 0.04f}, red);
            break;
        }
    }
}

void draw_torture_piece(Gfx& gfx, Vec3 m, uint32_t h, float t, bool turning, float time) {
    switch (h % 3) {
        case 0: {
            const float phi = turning ? 1.5f * time : 0.3f;
            const Tint4 post = tinted(80, 56, 36, t);
            box(gfx, m, -0.28f, 0.25f, 0, {0.06f, 0.5f, 0.06f}, post);
            box(gfx, m, 0.28f, 0.25f, 0, {0.06f, 0.5f, 0.06f}, post);
            const Tint4 wood = tinted(120, 84, 50, t);
            // Gives corner k of an eight-sided wheel of radius 0.36, standing in the y-z plane
            // about a hub at height 0.5. At rest phi is 0.3, so corner 0 lies at y 0.606 and z
            // 0.344; each further k adds an eighth of a turn.
            const auto rim = [&](int k) {
                const float a = phi + static_cast<float>(k) * 0.7853982f;
                return off(m, 0, 0.5f + 0.36f * std::sin(a), 0.36f * std::cos(a));
            };
            // Each pass draws one spoke and the rim piece to the next corner. The last pass asks
            // for rim(8), a full turn past rim(0), which closes the wheel.
            for (int k = 0; k < 8; ++k) {
                const Vec3 p = rim(k);
                draw_thick_line_3d(gfx, off(m, 0, 0.5f, 0), p, wood, 0.03f);
                draw_thick_line_3d(gfx, p, rim(k + 1), wood, 0.05f);
            }
            box(gfx, m, 0, 0.5f, 0, {0.62f, 0.06f, 0.06f}, tinted(90, 90, 100, t));
            break;
        }
        case 1:
            box(gfx, m, 0, 0.42f, 0.06f, {0.4f, 0.84f, 0.2f}, tinted(70, 70, 80, t));
            box(gfx, m, 0, 0.78f, 0.06f, {0.3f, 0.12f, 0.2f}, tinted(90, 90, 100, t));
            box(gfx, m, -0.12f, 0.42f, -0.14f, {0.18f, 0.8f, 0.04f}, tinted(80, 80, 92, t));
            // The spikes sit at heights 0.2, 0.36, 0.52 and 0.68 and reach z -0.12, standing 0.08
            // out of the cabinet's front at -0.04.
            for (int i = 0; i < 4; ++i) {
                box(gfx, m, 0.08f, 0.2f + 0.16f * static_cast<float>(i), -0.06f, {0.03f, 0.03f, 0.12f},
                    tinted(170, 170, 180, t));
            }
            box(gfx, m, 0, 0.5f, 0.17f, {0.08f, 0.08f, 0.02f}, tinted(160, 40, 40, t));
            break;
        default: {
            const Tint4 iron = tinted(60, 60, 66, t);
            // Three legs a third of a turn apart lean inwards from radius 0.2 on the floor to 0.08
            // at height 0.45, just under the bowl.
            for (const float a : {0.0f, 2.094f, 4.188f}) {
                const float c = std::cos(a);
                const float s = std::sin(a);
                draw_popin_line(gfx, off(m, 0.2f * c, 0, 0.2f * s), off(m, 0.08f * c, 0.45f, 0.08f * s), iron,
                                0.03f);
            }
            box(gfx, m, 0, 0.5f, 0, {0.32f, 0.08f, 0.32f}, tinted(50, 46, 46, t));
            draw_popin_line(gfx, off(m, 0.05f, 0.52f, 0), off(m, 0.3f, 0.8f, 0.1f), tinted(120, 120, 130, t), 0.02f);
            break;
        }
    }
}

void draw_prison_bars(Gfx& gfx, const Map& map, int32_t x, int32_t y, float t) {
    const Vec3 m{static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(y) + 0.5f};
    const Tint4 iron = tinted(70, 70, 78, t);
    static constexpr int32_t sides[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const auto& side : sides) {
        // Widening before the addition keeps it from overflowing at the ends of the int32_t range.
        // Negative results must be rejected before the unsigned casts below, where they would
        // become huge values.
        const int64_t nx = static_cast<int64_t>(x) + side[0];
        const int64_t ny = static_cast<int64_t>(y) + side[1];
        // A side facing off the map gets no bars, and this test also keeps the tile index within
        // the grid.
        if (nx < 0 || ny < 0 || static_cast<uint64_t>(nx) >= map.w || static_cast<uint64_t>(ny) >= map.h) continue;
        if (!opens_onto(map.t[static_cast<uint64_t>(ny) * map.w + static_cast<uint64_t>(nx)])) continue;
        const float dx = static_cast<float>(side[0]);
        const float dy = static_cast<float>(side[1]);
        for (int i = 0; i < 5; ++i) {
            // Five bars run from -0.4 to 0.4 along the edge. One of dx and dy is always zero, so
            // for side (1, 0) the bars keep x at 0.46 and spread over z.
            const float along = 0.2f * static_cast<float>(i) - 0.4f;
            box(gfx, m, 0.46f * dx + along * dy, 0.4f, 0.46f * dy + along * dx, {0.04f, 0.8f, 0.04f}, iron);
        }
        // The rail is long across the side's direction: side (0, -1) gives 1.05 by 0.05. fabs
        // keeps the size positive for the two negative sides.
        box(gfx, m, 0.46f * dx, 0.78f, 0.46f * dy, {std::fabs(dy) + 0.05f, 0.04f, std::fabs(dx) + 0.05f}, iron);
    }
}

void draw_temple_altar(Gfx& gfx, Vec3 m, float t) {
    box(gfx, m, 0, 0.22f, -0.1f, {0.9f, 0.44f, 0.42f}, tinted(70, 56, 72, t));
    box(gfx, m, 0, 0.45f, -0.1f, {0.94f, 0.04f, 0.46f}, tinted(90, 74, 92, t));
    // The cloth starts at z 0.11, exactly the front face of the block, and stands 0.02 proud of
    // it.
    box(gfx, m, 0, 0.3f, 0.12f, {0.4f, 0.3f, 0.02f}, tinted(160, 40, 40, t));
    box(gfx, m, 0, 0.3f, 0.13f, {0.08f, 0.08f, 0.01f}, plain(230, 190, 80));
    box(gfx, m, -0.32f, 0.56f, -0.18f, {0.05f, 0.18f, 0.05f}, tinted(230, 220, 200, t));
    box(gfx, m, 0.32f, 0.56f, -0.18f, {0.05f, 0.18f, 0.05f}, tinted(230, 220, 200, t));
    box(gfx, m, 0, 0.3f, 0.15f, {0.1f, 0.6f, 0.1f}, tinted(60, 50, 62, t));
    box(gfx, m, 0, 0.58f, 0.15f, {0.24f, 0.06f, 0.24f}, tinted(90, 70, 40, t));
}

void draw_candle_stand(Gfx& gfx, Vec3 m, uint32_t h, float t) {
    // Separate hash bits move the stand in x and z by -0.2 to 0.2 in steps of 0.1. Hash 291 gives
    // 18 % 5 = 3 and 1 % 5 = 1, so ox is 0.1 and oz is -0.1.
    const float ox = static_cast<float>((h >> 4) % 5) * 0.1f - 0.2f;
    const float oz = static_cast<float>((h >> 8) % 5) * 0.1f - 0.2f;
    const Tint4 brass = tinted(150, 120, 60, t);
    box(gfx, m, ox, 0.2f, oz, {0.04f, 0.4f, 0.04f}, brass);
    box(gfx, m, ox, 0.02f, oz, {0.14f, 0.04f, 0.14f}, brass);
    box(gfx, m, ox, 0.45f, oz, {0.05f, 0.1f, 0.05f}, tinted(230, 220, 200, t));
}

void draw_furnace(Gfx& gfx, Vec3 m, float t) {
    // The three boxes stack upwards: the body ends at 0.5, the shoulder at 0.6, and the chimney
    // starts at 0.59, so no gap shows.
    box(gfx, m, 0, 0.25f, 0, {0.6f, 0.5f, 0.6f}, tinted(64, 52, 50, t));
    box(gfx, m, 0, 0.55f, 0, {0.4f, 0.1f, 0.4f}, tinted(50, 42, 40, t));
    box(gfx, m, 0, 0.75f, 0, {0.16f, 0.32f, 0.16f}, tinted(44, 38, 38, t));
}

void draw_anvil(Gfx& gfx, Vec3 m, uint32_t h, float t) {
    // Each axis takes -0.08, 0 or 0.08. Every box below must add the same ox and oz, or the anvil
    // would come apart from its block.
    const float ox = static_cast<float>((h >> 3) % 3) * 0.08f - 0.08f;
    const float oz = static_cast<float>((h >> 5) % 3) * 0.08f - 0.08f;
    box(gfx, m, ox, 0.12f, oz, {0.22f, 0.24f, 0.22f}, tinted(70, 50, 36, t));
    box(gfx, m, ox, 0.28f, oz, {0.16f, 0.08f, 0.16f}, tinted(56, 56, 62, t));
    box(gfx, m, ox, 0.35f, oz, {0.38f, 0.06f, 0.16f}, tinted(76, 76, 84, t));
    box(gfx, m, ox + 0.22f, 0.35f, oz, {0.1f, 0.04f, 0.08f}, tinted(76, 76, 84, t));
}

}  // namespace bm
