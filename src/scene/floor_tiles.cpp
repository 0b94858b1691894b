// floor_tiles: the shaded floor quad of every walkable tile, its seams and the gold borders of
// upgraded rooms.
#include "scene/floor_tiles.h"

#include "model/ground_side.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"
#include "scene/mesh_primitives.h"
#include "scene/noise.h"
#include "scene/tile_decorations.h"

#include <algorithm>
#include <array>

namespace bm {
namespace {

// Builds the ground part of a chunk, one tile at a time, into two meshes. push_floor_tile puts the
// shaded quad and the tile's decoration into the main mesh, and the seams and upgrade borders into
// the detail mesh. Corner shading, seams and borders all look at neighbouring tiles, so a change
// to one tile can alter the geometry of those around it. room_tile_level supplies the level that
// decides how many border rings a room tile gets.
constexpr uint32_t border_colour = pack_colour(255, 198, 63, 255);
constexpr float border_height = 0.012f + 0.006f;
constexpr float border_half_width = 0.02625f;
constexpr Vec3 up{0, 1, 0};

// Solid tiles and the world beyond the map darken the corners they touch.
bool is_solid_or_outside(std::span<const Tile> tiles, int64_t x, int64_t y) {
    const MapSize size = map_size();
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) return true;
    // The bounds test above must come first, and the span has to hold width times height tiles,
    // since its length is not checked here.
    return is_solid_kind(tiles[static_cast<uint64_t>(y) * size.w + static_cast<uint64_t>(x)].k);
}

uint32_t corner_colour(std::span<const Tile> tiles, const ChunkTile& tile, int64_t cx, int64_t cy) {
    uint32_t count = 0;
    // Corner (cx, cy) is shared by the four tiles up and left of it, including the one at (cx, cy)
    // itself. Tiles that meet there count the same four, so the darkening matches across their
    // edge.
    for (const auto [dx, dy] : {std::array<int64_t, 2>{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}) {
        if (is_solid_or_outside(tiles, cx + dx, cy + dy)) ++count;
    }
    // Each solid tile takes 0.17 off: two leave 0.66, three leave 0.49. The factor scales both
    // light and glow.
    const float f = 1.0f - 0.17f * static_cast<float>(count);
    const float px = static_cast<float>(cx);
    const float pz = static_cast<float>(cy);
    const float light = sample_height(tile.light, px, pz);
    const float glow = sample_grid(tile.glow, px, pz);
    return glow_colour(light * f, glow * f);
}

void push_floor_quad(MeshData& main, std::span<const Tile> tiles, const ChunkTile& tile) {
    const int64_t x = tile.x;
    // Colours follow the vertex order of the quad below: (x, y), (x + 1, y), (x + 1, y + 1), (x, y
    // + 1). Changing one order without the other puts the shade on the wrong corners.
    const int64_t y = tile.y;
    const std::array<uint32_t, 4> colours = {corner_colour(tiles, tile, x, y), corner_colour(tiles, tile, x + 1, y),
                                             corner_colour(tiles, tile, x + 1, y + 1),
                                             corner_colour(tiles, tile, x, y + 1)};
    const float fx = static_cast<float>(tile.x);
    const float fz = static_cast<float>(tile.y);
    const CellUv& c = tile.uv;
    push_quad(main, {Vec3{fx, 0, fz}, Vec3{fx + 1, 0, fz}, Vec3{fx + 1, 0, fz + 1}, Vec3{fx, 0, fz + 1}},
              {Vec2{c.u_left, c.v_top}, Vec2{c.u_right, c.v_top}, Vec2{c.u_right, c.v_bottom},
               Vec2{c.u_left, c.v_bottom}},
              colours, {up, up, up, up});
}

// A seam between two non-solid tiles is drawn once, by the tile to its south or east.
void push_seams(MeshData& detail, std::span<const Tile> tiles, const ChunkTile& tile) {
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    if (is_open_neighbour(tiles, tile.x, tile.y, 0, -1)) push_crack_strip(detail, Vec3{x, 0, z}, Vec3{x + 1, 0, z});
    if (is_open_neighbour(tiles, tile.x, tile.y, -1, 0)) push_crack_strip(detail, Vec3{x, 0, z}, Vec3{x, 0, z + 1});
}

void push_room_border(MeshData& detail, std::span<const Tile> tiles, const ChunkTile& tile, const Tile& t,
                      uint8_t level) {
    // This must precede the subtraction below: level 0 minus 1u would wrap to a huge number and
    // give the maximum rings.
    if (level < 2) return;
    const uint32_t rings = std::min<uint32_t>(level - 1u, max_border_rings);
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    for (size_t d = 0; d < 4; ++d) {
        const Tile* other = tile_at_offset(tiles, tile.x, tile.y, orthogonal_dirs[d].dx, orthogonal_dirs[d].dy);
        // A side shared with the same kind and owner gets no border, so the lines follow the
        // outline of the whole room. The map's edge counts as outline.
        if (other != nullptr && other->k == t.k && other->o == t.o) continue;
        for (uint32_t r = 0; r < rings; ++r) {
            // Rings step inwards by 0.12: the first lies 0.08 from the edge, the second 0.20.
            // Level 2 gives one ring, level 3 two, up to the limit.
            const float inset = 0.08f + 0.12f * static_cast<float>(r);
            // Each side's segment a to b, N, E, S, W.
            const std::array<std::array<Vec2, 2>, 4> segments = {{
                {Vec2{x + inset, z + inset}, Vec2{x + 1 - inset, z + inset}},
                {Vec2{x + 1 - inset, z + inset}, Vec2{x + 1 - inset, z + 1 - inset}},
                {Vec2{x + 1 - inset, z + 1 - inset}, Vec2{x + inset, z + 1 - inset}},
                {Vec2{x + inset, z + 1 - inset}, Vec2{x + inset, z + inset}},
            }};
            // The same d picks the neighbour and the segment, so the segment table has to keep the
            // order of orthogonal_dirs.
            const Vec2 a = segments[d][0];
            const Vec2 b = segments[d][1];
            push_band(detail, Vec3{a.x, border_height, a.y}, Vec3{b.x, border_height, b.y}, up, border_half_width,
                      Vec3{}, border_colour, up);
        }
    }
}

}  // namespace

std::optional<uint8_t> room_tile_level(const Map& map, const Tile& tile) {
    const RoomOfTile room = room_of_tile(tile.k);
    // Unowned tiles have no side, so no upgrade item names them.
    if (!room.is_room || tile.o == Side::None) return std::nullopt;
    const SideIndex side = side_of_owner(tile.o);
    // The first matching entry wins. No match returns an empty value, which the caller treats as
    // no border, just as levels 0 and 1 draw none.
    for (const RoomUpgrade& u : map.upgrades) {
        if (u.side == side && u.room == room.index) return u.level;
    }
    return std::nullopt;
}

void push_floor_tile(ChunkMeshes& meshes, const Map& map, const ChunkTile& tile) {
    // Widening y before the multiplication keeps the product in 64 bits. The tile must lie inside
    // the map, as the index is used unchecked.
    const uint64_t index = uint64_t{tile.y} * map_size().w + tile.x;
    const Tile& t = map.t[index];
    push_floor_quad(meshes.main, map.t, tile);
    // Open ground gets its quad but no seams of its own.
    if (!is_open_ground(map, index)) push_seams(meshes.detail, map.t, tile);
    if (const std::optional<uint8_t> level = room_tile_level(map, t)) {
        push_room_border(meshes.detail, map.t, tile, t, *level);
    }
    push_tile_decoration(meshes.main, map, tile);
}

}  // namespace bm
