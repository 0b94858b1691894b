// bridge_tiles: what crosses a liquid tile: plank decks with their fascias and lines, and the
// upright leaves and chains of a raised drawbridge.
#include "scene/bridge_tiles.h"

#include "model/thread_state.h"
#include "scene/mesh_primitives.h"

#include <algorithm>
#include <array>

namespace bm {
namespace {

// Turns one crossing tile into geometry: a flat plank deck, or upright leaves when a Drawbridge
// has its closed bit set. push_bridge_crossing makes that choice and hands the map's tiles and the
// light on. Both paths look at the four orthogonal neighbours through kind_at: the deck to find
// its direction and the sides that face liquid, the leaves to find the banks they stand beside.
// Textured quads go to the main mesh, lines and chains to the detail mesh.
constexpr float deck_height = 0.03f;
constexpr float fascia_bottom = -0.11f;
constexpr float line_lift = 0.006f;
constexpr float leaf_inset = 0.12f;
constexpr float leaf_height = 1.0f;
constexpr uint32_t fascia_colour = pack_colour(76, 76, 76, 255);
constexpr uint32_t cross_line_colour = pack_colour(81, 81, 81, 255);
constexpr uint32_t chain_colour = pack_colour(140, 140, 140, 255);
constexpr Vec3 up{0, 1, 0};

// A neighbour beyond the map fails whatever test is passed, so the map's edge counts neither as a
// landing nor as liquid.
bool kind_at(std::span<const Tile> tiles, const ChunkTile& tile, StepDir d, bool (*test)(TileKind)) {
    const Tile* t = tile_at_offset(tiles, tile.x, tile.y, d.dx, d.dy);
    return t != nullptr && test(t->k);
}

bool is_open_liquid(TileKind kind) { return kind == TileKind::Water || kind == TileKind::Lava; }

// The low bit of v picks one of two paintings. A LavaBridge uses the lava pair by its kind alone,
// while a Drawbridge follows the liquid below: over lava with v = 3 it gets 106 + 1 = 107.
uint32_t plank_cell(const Tile& t, bool lava) {
    const bool lava_planks = t.k == TileKind::LavaBridge || (t.k == TileKind::Drawbridge && lava);
    return (lava_planks ? 106u : 104u) + (t.v & 1u);
}

void push_deck(ChunkMeshes& meshes, std::span<const Tile> tiles, const ChunkTile& tile, const Tile& t,
               BridgeLight lit) {
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    // orthogonal_dirs: N, E, S, W.
    const uint32_t across_x = (kind_at(tiles, tile, orthogonal_dirs[3], is_landing_kind) ? 1u : 0u) +
                              (kind_at(tiles, tile, orthogonal_dirs[1], is_landing_kind) ? 1u : 0u);
    const uint32_t across_z = (kind_at(tiles, tile, orthogonal_dirs[0], is_landing_kind) ? 1u : 0u) +
                              (kind_at(tiles, tile, orthogonal_dirs[2], is_landing_kind) ? 1u : 0u);
    // The axis with more landings wins, and a tie goes to z. Landings at W, E and N give 2 against
    // 1, so the deck spans x; a tile with none, or with one on each side, spans z.
    const bool along_x = across_x > across_z;

    // Over lava the shade has a floor of 0.6: a light of 0.2 is drawn as 0.6, while 0.8 stays as
    // it is.
    const uint32_t colour = glow_colour(lit.lava ? std::max(lit.light, 0.6f) : lit.light, lit.glow);
    const CellUv c = atlas_cell_uv(plank_cell(t, lit.lava));
    // Along x the cell is turned a quarter so that the planks lie across the span.
    const std::array<Vec2, 4> uvs =
        along_x ? std::array<Vec2, 4>{Vec2{c.u_left, c.v_top}, Vec2{c.u_left, c.v_bottom},
                                      Vec2{c.u_right, c.v_bottom}, Vec2{c.u_right, c.v_top}}
                : std::array<Vec2, 4>{Vec2{c.u_left, c.v_top}, Vec2{c.u_right, c.v_top},
                                      Vec2{c.u_right, c.v_bottom}, Vec2{c.u_left, c.v_bottom}};
    push_quad(meshes.main,
              {Vec3{x, deck_height, z}, Vec3{x + 1, deck_height, z}, Vec3{x + 1, deck_height, z + 1},
               Vec3{x, deck_height, z + 1}},
              uvs, {colour, colour, colour, colour}, {up, up, up, up});

    if (t.k == TileKind::Drawbridge) {
        // 0.035 + 0.006 = 0.041, which is 0.011 above the deck, so the lines do not share its
        // plane and flicker against it.
        constexpr float cross_height = 0.035f + line_lift;
        for (const float at : {0.18f, 0.82f}) {
            const Vec3 a = along_x ? Vec3{x + at, cross_height, z} : Vec3{x, cross_height, z + at};
            const Vec3 b = along_x ? Vec3{x + at, cross_height, z + 1} : Vec3{x + 1, cross_height, z + at};
            push_band(meshes.detail, a, b, up, 0.028f, Vec3{}, cross_line_colour, up);
        }
    }

    // Each side's top edge, corner 0 to corner 1, N, E, S, W.
    const std::array<std::array<Vec2, 2>, 4> edges = {{
        {Vec2{x + 1, z}, Vec2{x, z}},
        {Vec2{x + 1, z + 1}, Vec2{x + 1, z}},
        {Vec2{x, z + 1}, Vec2{x + 1, z + 1}},
        {Vec2{x, z}, Vec2{x, z + 1}},
    }};
    // Only 0.002 of the cell's height is stretched down the fascia, so the side does not show the
    // whole plank picture squeezed into 0.14.
    const std::array<Vec2, 4> sliver = {Vec2{c.u_left, c.v_top}, Vec2{c.u_right, c.v_top},
                                        Vec2{c.u_right, c.v_top + 0.002f}, Vec2{c.u_left, c.v_top + 0.002f}};
    for (size_t d = 0; d < 4; ++d) {
        // Sides that meet ground or another bridge get no fascia, so joined decks have no faces
        // between them.
        if (!kind_at(tiles, tile, orthogonal_dirs[d], is_open_liquid)) continue;
        const float dx = static_cast<float>(orthogonal_dirs[d].dx);
        const float dz = static_cast<float>(orthogonal_dirs[d].dy);
        const Vec3 outward{dx, 0.0f, dz};
        const Vec2 a = edges[d][0];
        const Vec2 b = edges[d][1];
        push_quad(meshes.main,
                  {Vec3{a.x, deck_height, a.y}, Vec3{b.x, deck_height, b.y}, Vec3{b.x, fascia_bottom, b.y},
                   Vec3{a.x, fascia_bottom, a.y}},
                  sliver, {fascia_colour, fascia_colour, fascia_colour, fascia_colour},
                  {outward, outward, outward, outward});
        // The edge line moves 0.01 outward to stand clear of the fascia's plane.
        const Vec3 shift = outward * 0.01f;
        push_crack_strip(meshes.detail, Vec3{a.x, deck_height, a.y} + shift, Vec3{b.x, deck_height, b.y} + shift);
    }
}

// Each bank gets its own leaf, so banks at N and S give two facing leaves, and a tile without a
// bank draws nothing.
void push_raised_leaves(ChunkMeshes& meshes, std::span<const Tile> tiles, const ChunkTile& tile, BridgeLight lit) {
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    const float base = lit.lava ? std::max(lit.light, 0.6f) : lit.light;
    // The darkening comes after the lava floor: a light of 0.2 over lava becomes 0.6 * 0.85 =
    // 0.51.
    const uint32_t colour = glow_colour(base * 0.85f, lit.glow);
    const CellUv c = atlas_cell_uv(lit.lava ? 106u : 104u);
    const std::array<Vec2, 4> uvs = {Vec2{c.u_left, c.v_bottom}, Vec2{c.u_right, c.v_bottom},
                                     Vec2{c.u_right, c.v_top}, Vec2{c.u_left, c.v_top}};
    // The edge shared with each bank, E0 to E1, N, E, S, W.
    const std::array<std::array<Vec3, 2>, 4> edges = {{
        {Vec3{x, 0, z}, Vec3{x + 1, 0, z}},
        {Vec3{x + 1, 0, z}, Vec3{x + 1, 0, z + 1}},
        {Vec3{x + 1, 0, z + 1}, Vec3{x, 0, z + 1}},
        {Vec3{x, 0, z + 1}, Vec3{x, 0, z}},
    }};
    const Vec3 top{0.0f, leaf_height, 0.0f};
    for (size_t d = 0; d < 4; ++d) {
        if (!kind_at(tiles, tile, orthogonal_dirs[d], is_bank_kind)) continue;
        // Away from the bank, into the tile.
        const Vec3 n{static_cast<float>(-orthogonal_dirs[d].dx), 0.0f, static_cast<float>(-orthogonal_dirs[d].dy)};
        const Vec3 back = n * -1.0f;
        const Vec3 e0 = edges[d][0];
        const Vec3 e1 = edges[d][1];
        const Vec3 p0 = e0 + n * leaf_inset;
        const Vec3 p1 = e1 + n * leaf_inset;
        push_quad(meshes.main, {p0, p1, p1 + top, p0 + top}, uvs, {colour, colour, colour, colour}, {n, n, n, n});
        // The same four corners in reverse order with the opposite normal, so that the leaf has a
        // face towards the bank as well as one towards the liquid.
        push_quad(meshes.main, {p1, p0, p0 + top, p1 + top}, uvs, {colour, colour, colour, colour},
                  {back, back, back, back});

        const Vec3 lift = n * line_lift;
        push_band(meshes.detail, p0 + top, p1 + top, n, 0.0175f, lift, crack_colour, n);
        const Vec3 span = p1 - p0;
        const Vec3 hook{0.0f, 1.3f, 0.0f};
        // Each chain starts a tenth of the leaf's width in from its side and ends 0.6 behind the
        // tile edge, above the bank, at height 1.3. For a north bank the first runs from about (x
        // + 0.1, 1, z + 0.12) to (x, 1.3, z - 0.6). Its rise keeps it from being parallel to n,
        // which would leave the band without width.
        push_band(meshes.detail, p0 + span * 0.1f + top, e0 - n * 0.6f + hook, n, 0.01225f, lift, chain_colour, n);
        push_band(meshes.detail, p1 - span * 0.1f + top, e1 - n * 0.6f + hook, n, 0.01225f, lift, chain_colour, n);
    }
}

}  // namespace

// Only the kind is tested, so a raised Drawbridge still counts as a landing for the deck next to
// it.
bool is_landing_kind(TileKind kind) {
    return is_open_kind(kind) || kind == TileKind::Door || kind == TileKind::Drawbridge;
}

// Leaving out the bridge kinds keeps neighbouring drawbridge tiles from raising leaves against
// each other in the middle of a crossing.
bool is_bank_kind(TileKind kind) {
    return is_landing_kind(kind) && kind != TileKind::Bridge && kind != TileKind::LavaBridge &&
           kind != TileKind::Drawbridge;
}

void push_bridge_crossing(ChunkMeshes& meshes, const Map& map, const ChunkTile& tile, BridgeLight lit) {
    const Tile& t = map.t[uint64_t{tile.y} * map_size().w + tile.x];
    // The closed bit is read for a Drawbridge alone; the other kinds get a deck whatever their rs
    // holds. The return keeps a raised bridge from drawing a deck too.
    if (t.k == TileKind::Drawbridge && (t.rs & rs_closed_bit) != 0) {
        push_raised_leaves(meshes, map.t, tile, lit);
        return;
    }
    push_deck(meshes, map.t, tile, t, lit);
}

}  // namespace bm
