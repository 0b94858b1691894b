// liquid_tiles: the sunken, flowing surface of water and lava tiles, their banks and obsidian's crust.
#include "scene/liquid_tiles.h"

#include "model/thread_state.h"
#include "scene/bridge_tiles.h"
#include "scene/mesh_primitives.h"
#include "scene/noise.h"

#include <algorithm>
#include <array>

namespace bm {
namespace {

// Builds the mesh of one tile laid over water or lava. push_liquid_tile looks up the tile, decides
// whether lava or water lies there, samples light and glow once at the tile's centre, and appends
// a surface quad and then the banks. It ends with the crust for obsidian or hands over to the
// bridge code with the same light values. The neighbour tests behind the banks and the flow
// direction share is_liquid_at, so both agree on what counts as liquid.
constexpr float surface_height = -0.3f;
// Lies 0.1 below the surface at -0.3, so a bank dips under the liquid and leaves no gap at the
// waterline.
constexpr float bank_bottom = -0.4f;
constexpr float crust_height = -0.02f;
constexpr uint32_t bank_cell = 56;
constexpr uint32_t lava_surface_colour = pack_colour(255, 242, 229, liquid_lava_alpha);
constexpr uint32_t lava_bank_colour = pack_colour(178, 178, 178, 255);

// A null neighbour counts as dry, so a bank is built towards it.
bool is_liquid_at(std::span<const Tile> tiles, uint32_t x, uint32_t y, int32_t dx, int32_t dy) {
    const Tile* t = tile_at_offset(tiles, x, y, dx, dy);
    return t != nullptr && is_liquid_kind(t->k);
}

uint32_t with_alpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }

// One texture point at the centre of the liquid's cell: the lit material scrolls through the
// whole cell in world space and only needs to know which cell.
Vec2 surface_uv(bool lava, uint32_t variant) {
    // Variants 0 to 3 select cells 96 to 99 for water and 100 to 103 for lava. All of them lie in
    // atlas row 6, pixel rows 96 to 112, whose middle is the 104 used for v. A water variant above
    // 3 would land in the lava cells.
    const CellUv cell = atlas_cell_uv((lava ? 100u : 96u) + variant);
    return Vec2{(cell.u_left + cell.u_right) * 0.5f, 104.0f / 224.0f};
}

void push_banks(MeshData& main, std::span<const Tile> tiles, const ChunkTile& tile, uint32_t colour) {
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    const float top = 0.0f;
    const float bottom = bank_bottom;
    // The top edge of each side, N, E, S, W, seen from inside the liquid.
    const std::array<std::array<Vec2, 2>, 4> edges = {{
        {Vec2{x, z}, Vec2{x + 1, z}},
        {Vec2{x + 1, z}, Vec2{x + 1, z + 1}},
        {Vec2{x + 1, z + 1}, Vec2{x, z + 1}},
        {Vec2{x, z + 1}, Vec2{x, z}},
    }};
    const CellUv c = atlas_cell_uv(bank_cell);
    const std::array<Vec2, 4> uvs = {
        Vec2{c.u_left, c.v_top}, Vec2{c.u_right, c.v_top}, Vec2{c.u_right, c.v_bottom}, Vec2{c.u_left, c.v_bottom}};
    // One index d serves both edges and orthogonal_dirs, so the two must keep the same order.
    for (size_t d = 0; d < 4; ++d) {
        const int32_t dx = orthogonal_dirs[d].dx;
        const int32_t dy = orthogonal_dirs[d].dy;
        if (is_liquid_at(tiles, tile.x, tile.y, dx, dy)) continue;
        const Vec2 a = edges[d][0];
        const Vec2 b = edges[d][1];
        // Points away from the dry neighbour: one at (1, 0) gives the normal (-1, 0, 0).
        const Vec3 inward{static_cast<float>(-dx), 0.0f, static_cast<float>(-dy)};
        push_quad(main, {Vec3{a.x, top, a.y}, Vec3{b.x, top, b.y}, Vec3{b.x, bottom, b.y}, Vec3{a.x, bottom, a.y}},
                  uvs, {colour, colour, colour, colour}, {inward, inward, inward, inward});
    }
}

void push_obsidian_crust(MeshData& main, const ChunkTile& tile, float light, float glow) {
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    const CellUv c = tile.uv;  // the top cell of Obsidian is its crust
    // Light below 0.45 is raised to it, so 0.2 becomes 0.45 while 0.5 passes unchanged.
    const uint32_t colour = glow_colour(std::max(light, 0.45f), glow);
    const Vec3 up{0, 1, 0};
    push_quad(main,
              {Vec3{x, crust_height, z}, Vec3{x + 1, crust_height, z}, Vec3{x + 1, crust_height, z + 1},
               Vec3{x, crust_height, z + 1}},
              {Vec2{c.u_left, c.v_top}, Vec2{c.u_right, c.v_top}, Vec2{c.u_right, c.v_bottom},
               Vec2{c.u_left, c.v_bottom}},
              {colour, colour, colour, colour}, {up, up, up, up});
}

}  // namespace

// A kind missing here would make its liquid neighbours raise a bank against it.
bool is_liquid_kind(TileKind kind) {
    return kind == TileKind::Water || kind == TileKind::Lava || kind == TileKind::Bridge ||
           kind == TileKind::LavaBridge || kind == TileKind::Drawbridge || kind == TileKind::Obsidian;
}

bool is_lava_lit(const Tile& tile) {
    if (tile.k == TileKind::Drawbridge) return (tile.rs & rs_over_lava_bit) != 0;
    return tile.k == TileKind::Lava || tile.k == TileKind::LavaBridge || tile.k == TileKind::Obsidian;
}

Vec3 liquid_flow(std::span<const Tile> tiles, uint32_t x, uint32_t y) {
    uint32_t along_x = 0;
    uint32_t along_z = 0;
    // Counts every liquid tile in reach, even beyond a gap. The tile itself (d = 0) adds to both
    // sums and cancels out. A straight channel one tile wide along x gives 7 against 1; a tie
    // flows along z.
    for (int32_t d = -3; d <= 3; ++d) {
        if (is_liquid_at(tiles, x, y, d, 0)) ++along_x;
        if (is_liquid_at(tiles, x, y, 0, d)) ++along_z;
    }
    return along_x > along_z ? Vec3{0.5f, 1.0f, 0.0f} : Vec3{0.0f, 1.0f, 0.5f};
}

void push_liquid_tile(ChunkMeshes& meshes, const Map& map, const ChunkTile& tile) {
    const Tile& t = map.t[uint64_t{tile.y} * map_size().w + tile.x];
    const bool lava = is_lava_lit(t);
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    const float light = sample_height(tile.light, x + 0.5f, z + 0.5f);
    const float glow = sample_grid(tile.glow, x + 0.5f, z + 0.5f);

    // A light of 0.6 gives water a brightness of 0.79; lava ignores both light and glow.
    const uint32_t surface =
        lava ? lava_surface_colour : with_alpha(glow_colour(0.9f * light + 0.25f, glow), liquid_water_alpha);
    const Vec2 uv = surface_uv(lava, t.v & 3u);
    const Vec3 flow = liquid_flow(map.t, tile.x, tile.y);
    push_quad(meshes.main,
              {Vec3{x, surface_height, z}, Vec3{x + 1, surface_height, z}, Vec3{x + 1, surface_height, z + 1},
               Vec3{x, surface_height, z + 1}},
              {uv, uv, uv, uv}, {surface, surface, surface, surface}, {flow, flow, flow, flow});

    // At light 0.6 the bank gets 0.48, darker than the water's 0.79.
    const uint32_t bank = lava ? lava_bank_colour : glow_colour(0.5f * light + 0.18f, glow);
    push_banks(meshes.main, map.t, tile, bank);

    if (t.k == TileKind::Obsidian) {
        push_obsidian_crust(meshes.main, tile, light, glow);
    } else if (t.k == TileKind::Bridge || t.k == TileKind::LavaBridge || t.k == TileKind::Drawbridge) {
        push_bridge_crossing(meshes, map, tile, BridgeLight{lava, light, glow});
    }
}

}  // namespace bm
