// chunk_mesh: one 16 x 16-tile chunk of the map turned into the static meshes the 3D view keeps,
// and the per-tile inputs and colour rule its geometry paths share.
#include "scene/chunk_mesh.h"

#include "base/numeric.h"
#include "model/thread_state.h"
#include "scene/floor_tiles.h"
#include "scene/liquid_tiles.h"
#include "scene/season.h"
#include "scene/tile_decorations.h"
#include "scene/wall_blocks.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace bm {
namespace {

// Walks the tiles of one chunk row by row and appends their geometry to three shared meshes, which
// are then moved into the result slots. A first pass over the same tiles estimates the sizes, so
// that the lists are reserved before they are filled. Each tile gets its top cell and texture
// rectangle, then either a plain cover if it is unexplored or the wall, liquid or floor builder
// that suits its kind. Neighbour tests and row indices use the thread's MapSize, so the map must
// have that size.
constexpr float skirt_bottom = -0.3f;
constexpr uint32_t black = pack_colour(0, 0, 0, 255);

// Clamping before scaling keeps the value within 0 to 255, so the cast to a byte cannot wrap.
// Shade 0.5 and glow 0.2 with k 1.3 give 0.76, and 193.8 is cut to 193.
uint8_t channel(float shade, float glow, float k) {
    return static_cast<uint8_t>(to_u32(255.0f * clamp_value(shade + glow * k, 0.0f, 1.0f)));
}

// The lid of a tile marked for digging by the side whose view is drawn shows that side's hue.
uint32_t lid_colour(const Tile& tile) {
    // Another side's mark leaves the lid black, so the viewer cannot see where others plan to dig.
    if (!tile.m || tile.mb != view_side()) return black;
    switch (tile.mb) {
        case 2: return pack_colour(32, 101, 42, 255);
        case 3: return pack_colour(37, 58, 107, 255);
        case 4: return pack_colour(107, 91, 26, 255);
        default: return pack_colour(107, 21, 21, 255);
    }
}

// A black block 0.95 high in one flat colour, with skirts reaching below the floor wherever it
// borders seen, open ground, so that no bank or floor edge shows through beside it.
void push_cover(MeshData& main, const Map& map, const ChunkTile& tile, const Tile& t) {
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    // All corners share one texture point, so the pattern of the hidden tile's cell is not drawn
    // on its cover.
    const Vec2 uv{tile.uv.u_left, tile.uv.v_top};
    const std::array<Vec2, 4> uvs = {uv, uv, uv, uv};
    const Vec3 up{0, 1, 0};
    const uint32_t lid = lid_colour(t);
    push_quad(main, {Vec3{x, wall_height, z}, Vec3{x + 1, wall_height, z}, Vec3{x + 1, wall_height, z + 1},
                     Vec3{x, wall_height, z + 1}},
              uvs, {lid, lid, lid, lid}, {up, up, up, up});

    // Each side's edge from a to b, in the order N, E, S, W.
    const std::array<std::pair<Vec2, Vec2>, 4> edges = {{
        {{x + 1, z}, {x, z}},
        {{x + 1, z + 1}, {x + 1, z}},
        {{x, z + 1}, {x + 1, z + 1}},
        {{x, z}, {x, z + 1}},
    }};
    const MapSize size = map_size();
    for (size_t d = 0; d < 4; ++d) {
        const int32_t dx = orthogonal_dirs[d].dx;
        const int32_t dy = orthogonal_dirs[d].dy;
        if (!is_open_neighbour(map.t, tile.x, tile.y, dx, dy)) continue;
        // A step of -1 becomes a huge unsigned value, but the sum wraps back to the right one: row
        // 3, column 5, step west and width 100 give 3 * 100 + 4 = 304. The test above has already
        // ruled out neighbours beyond the map.
        const uint64_t neighbour = (uint64_t{tile.y} + static_cast<uint64_t>(int64_t{dy})) * size.w +
                                   (uint64_t{tile.x} + static_cast<uint64_t>(int64_t{dx}));
        // Two covers side by side need no skirt between them.
        if (is_tile_unexplored(map, neighbour)) continue;
        const auto [a, b] = edges[d];
        const Vec3 normal{static_cast<float>(dx), 0.0f, static_cast<float>(dy)};
        push_quad(main,
                  {Vec3{a.x, wall_height, a.y}, Vec3{b.x, wall_height, b.y}, Vec3{b.x, skirt_bottom, b.y},
                   Vec3{a.x, skirt_bottom, a.y}},
                  uvs, {black, black, black, black}, {normal, normal, normal, normal});
    }
}

// The switch has no default: a kind missing from the list draws nothing, and compilers that warn
// about unhandled enum values can point it out.
void push_tile(ChunkMeshes& meshes, const Map& map, const ChunkTile& tile, const Tile& t) {
    switch (t.k) {
        case TileKind::Rock:
        case TileKind::Earth:
        case TileKind::Gold:
        case TileKind::Silver:
        case TileKind::Ruby:
        case TileKind::Diamond:
        case TileKind::Steel:
            push_wall_block(meshes, map, tile);
            return;
        case TileKind::Water:
        case TileKind::Bridge:
        case TileKind::Lava:
        case TileKind::LavaBridge:
        case TileKind::Obsidian:
        case TileKind::Drawbridge:
            push_liquid_tile(meshes, map, tile);
            return;
        // A Shard is the one kind here that calls two builders: the crystal goes into the main
        // mesh, and the floor is still needed beneath it.
        case TileKind::Shard:
            push_shard_crystal(meshes.main, tile);
            push_floor_tile(meshes, map, tile);
            return;
        case TileKind::Floor:
        case TileKind::Treasury:
        case TileKind::Lair:
        case TileKind::Farm:
        case TileKind::Training:
        case TileKind::Library:
        case TileKind::Core:
        case TileKind::Portal:
        case TileKind::Gate:
        case TileKind::Torture:
        case TileKind::Tower:
        case TileKind::Temple:
        case TileKind::Aerie:
        case TileKind::ManaSpring:
        case TileKind::RuneChest:
        case TileKind::Forge:
        case TileKind::Door:
        case TileKind::Prison:
        case TileKind::Graveyard:
        case TileKind::GuardPost:
        case TileKind::Arena:
        case TileKind::Altar:
        case TileKind::Mushroom:
        case TileKind::Tree:
        case TileKind::Grove:
            push_floor_tile(meshes, map, tile);
            return;
    }
}

void reserve_mesh(MeshData& mesh, size_t vertices, size_t indices) {
    mesh.vertices.reserve(vertices);
    mesh.indices.reserve(indices);
}

// Room for about what the chunk will hold, taken once: growing the lists step by step would copy
// and fault in every page of a busy chunk several times over. Quads take six indices per four
// vertices, a block's grids six per cell.
void reserve_chunk(ChunkMeshes& meshes, const Map& map, uint64_t x0, uint64_t x_end, uint64_t y0, uint64_t y_end,
                   uint64_t n) {
    const MapSize size = map_size();
    // A face cut n times has (n + 1) squared vertices and 6 n squared indices: 16 and 54 for n =
    // 3.
    const size_t grid = static_cast<size_t>((n + 1) * (n + 1));
    const size_t grid_indices = static_cast<size_t>(6 * n * n);
    size_t main = 0, main_indices = 0, detail = 0, outline = 0, outline_indices = 0;
    for (uint64_t y = y0; y < y_end; ++y) {
        for (uint64_t x = x0; x < x_end; ++x) {
            const uint64_t index = y * size.w + x;
            const Tile& t = map.t[index];
            if (is_tile_unexplored(map, index)) {
                // The lid and one skirt. A cover with more open sides takes more than this, and
                // the lists then simply grow.
                main += 8;
                main_indices += 12;
            } else if (is_solid_kind(t.k)) {
                size_t open = 0;
                for (const StepDir d : orthogonal_dirs) {
                    open += is_open_neighbour(map.t, static_cast<uint32_t>(x), static_cast<uint32_t>(y), d.dx, d.dy);
                }
                // One grid for the top and one for each open side, plus a spare quad. With n = 3
                // and two open sides that is 4 + 16 * 3 = 52 vertices and 6 + 54 * 3 = 168
                // indices.
                main += 4 + grid * (1 + open);
                main_indices += 6 + grid_indices * (1 + open);
                detail += static_cast<size_t>(4 * n * 4 + 8 * n * open);
                // Unmarked tiles add nothing here, so a chunk without dig marks reserves no
                // outline space.
                if (t.m) {
                    outline += 5 * grid + static_cast<size_t>(48 * n);
                    outline_indices += 5 * grid_indices + static_cast<size_t>(72 * n);
                }
            } else {
                const size_t quads = (t.k == TileKind::Tree || t.k == TileKind::Mushroom) ? 16 : 8;
                main += 4 * quads;
                main_indices += 6 * quads;
                detail += 16;
            }
        }
    }
    // Outlines stop past their ceiling; their indices are cut in the same proportion.
    const size_t outline_cap = 34000 + 5 * grid + static_cast<size_t>(48 * n);
    if (outline > outline_cap) {
        // This must come before outline is cut, since it needs the uncut count for the proportion.
        // Multiplying first keeps the fraction from being lost in the integer division, and one
        // more grid is added as a margin.
        outline_indices = outline_indices * outline_cap / outline + grid_indices;
        outline = outline_cap;
    }
    reserve_mesh(meshes.main, main, main_indices);
    // Quads need six indices per four vertices, so 96 vertices give 144. Each term of detail is
    // even, so halving first loses nothing.
    reserve_mesh(meshes.detail, detail, detail / 2 * 3);
    reserve_mesh(meshes.outline, outline, outline_indices);
}

// The vertices are moved out rather than copied, so each mesh can be finished once and must not be
// read afterwards.
std::optional<MeshData> finished(MeshData& mesh) {
    if (mesh.vertices.empty()) return std::nullopt;
    return std::move(mesh);
}

}  // namespace

// Shade 0.5 with glow 0.5 gives red 1.15, clamped to 255, green 0.78, which is 198, and blue 0.55,
// which is 140.
uint32_t glow_colour(float shade, float glow) {
    return pack_colour(channel(shade, glow, 1.3f), channel(shade, glow, 0.56f), channel(shade, glow, 0.1f), 255);
}

void push_band(MeshData& mesh, Vec3 a, Vec3 b, Vec3 axis, float half_width, Vec3 lift, uint32_t colour,
               Vec3 normal) {
    // For a band along +z with the axis up, o points to -x with length half_width, so the strip
    // lies flat and is twice half_width wide.
    const Vec3 o = normalise_or_zero(cross(b - a, axis)) * half_width;
    const Vec2 uv{};
    push_quad(mesh, {(a - o) + lift, (b - o) + lift, (b + o) + lift, (a + o) + lift}, {uv, uv, uv, uv},
              {colour, colour, colour, colour}, {normal, normal, normal, normal});
}

const Tile* tile_at_offset(std::span<const Tile> tiles, uint32_t x, uint32_t y, int32_t dx, int32_t dy) {
    const MapSize size = map_size();
    // Widening to signed 64 bits first makes column 0 with step -1 a true -1, which the next test
    // rejects, instead of a wrapped column number.
    const int64_t nx = int64_t{x} + dx;
    const int64_t ny = int64_t{y} + dy;
    if (nx < 0 || ny < 0 || static_cast<uint64_t>(nx) >= size.w || static_cast<uint64_t>(ny) >= size.h) {
        return nullptr;
    }
    return &tiles[static_cast<uint64_t>(ny) * size.w + static_cast<uint64_t>(nx)];
}

bool is_open_neighbour(std::span<const Tile> tiles, uint32_t x, uint32_t y, int32_t dx, int32_t dy) {
    const Tile* t = tile_at_offset(tiles, x, y, dx, dy);
    return t != nullptr && !is_solid_kind(t->k);
}

bool is_open_ground(const Map& map, uint64_t index) {
    const Tile& t = map.t[index];
    // Sky data may be shorter than the map; a tile beyond its end counts as roofed.
    return t.o == Side::None && index < map.sky.size() && map.sky[index];
}

bool is_tile_unexplored(const Map& map, uint64_t index) {
    // An empty explored list therefore hides nothing. A tile in sight is shown even when it is not
    // yet marked explored.
    if (index >= map.explored.size() || map.explored[index]) return false;
    return !(index < map.visible.size() && map.visible[index]);
}

uint32_t tile_top_cell(const Map& map, uint64_t index) {
    const Tile& t = map.t[index];
    // The low two bits choose among four paintings: v = 6 gives variant 2, and pair 0 for the
    // kinds with two.
    const uint32_t v = t.v & 3u;
    const uint32_t pair = t.v & 1u;  // kinds painted in two variants only
    switch (t.k) {
        case TileKind::Rock: return v;
        case TileKind::Earth:
            if (!t.rf) return 4 + v;
            return (t.o == Side::Hero ? 108 : 72) + v;
        case TileKind::Gold: return 8 + v;
        case TileKind::Floor: {
            // Open ground comes before the owner table and looks different in winter; the season
            // is read from the thread when the mesh is built, so a built chunk keeps the look it
            // was given.
            if (is_open_ground(map, index)) return (current_season() == season_winter ? 211 : 204) + v;
            // Tiles by owner code None, Player, Hero, Rival1, Rival2, Rival3.
            constexpr std::array<uint32_t, 6> floor_cells = {12, 16, 20, 135, 139, 189};
            const auto owner = static_cast<size_t>(t.o);
            // An owner code past the table falls back to unowned floor. Owner code 3 with variant
            // 2 gives 135 + 2 = 137.
            return (owner < floor_cells.size() ? floor_cells[owner] : 12) + v;
        }
        case TileKind::Treasury: return 24 + v;
        case TileKind::Lair: return 28 + v;
        case TileKind::Farm: return 32 + v;
        case TileKind::Training: return 36 + v;
        case TileKind::Library: return 40 + v;
        case TileKind::Core: return 44 + v;
        case TileKind::Portal: return 48 + v;
        case TileKind::Gate: return 52 + v;
        case TileKind::Torture: return 76 + v;
        // Some kinds share cells with others: Tower uses Player floor, Shard Hero floor,
        // ManaSpring the Portal's and RuneChest unowned floor.
        case TileKind::Tower: return 16 + v;
        case TileKind::Temple: return 84 + v;
        case TileKind::Water: return 96 + v;
        case TileKind::Lava: return 100 + v;
        case TileKind::Bridge: return 104 + pair;
        case TileKind::LavaBridge: return 106 + pair;
        case TileKind::Shard: return 20 + v;
        case TileKind::Silver: return 115 + pair;
        case TileKind::Ruby: return 117 + pair;
        case TileKind::Diamond: return 119 + pair;
        case TileKind::Aerie: return 126 + v;
        case TileKind::Steel: return 130 + v;
        case TileKind::ManaSpring: return 48 + v;
        case TileKind::RuneChest: return 12 + v;
        case TileKind::Forge: return 144 + v;
        case TileKind::Door: return (t.o == Side::Player ? 16 : 12) + v;
        case TileKind::Prison: return 166 + v;
        case TileKind::Graveyard: return 170 + v;
        case TileKind::GuardPost: return 174 + v;
        case TileKind::Arena: return 178 + v;
        case TileKind::Altar: return 182 + v;
        // This is the water pair even over lava; the deck builder picks its own cell once it knows
        // the liquid.
        case TileKind::Drawbridge: return 104 + pair;
        case TileKind::Obsidian: return 195 + v;
        case TileKind::Mushroom: return ((t.rs & 1u) != 0 ? 216 : 12) + v;
        case TileKind::Tree: return 204 + v;
        case TileKind::Grove: return 216 + v;
    }
    // Reached only by a value outside the listed kinds, which then looks like unowned floor.
    return 12 + v;
}

ChunkMeshSlots build_chunk_mesh(const Map& map, std::span<const float> light, std::span<const float> glow,
                                uint32_t cx, uint32_t cy, TextureId atlas, uint64_t subdivisions) {
    assert(subdivisions >= 1);
    const MapSize size = map_size();
    // The load check guarantees this; every neighbour test below indexes by MapSize.
    assert(map.t.size() == size.w * size.h);

    ChunkMeshes meshes;
    const uint64_t x0 = chunk_size * cx;
    const uint64_t y0 = chunk_size * cy;
    // On a map 40 tiles wide, column chunk 2 covers tiles 32 to 39. Chunk 3 would start at 48,
    // past the end at 40, so its loops do not run and its slots stay empty.
    const uint64_t x_end = std::min(x0 + chunk_size, size.w);
    const uint64_t y_end = std::min(y0 + chunk_size, size.h);
    reserve_chunk(meshes, map, x0, x_end, y0, y_end, subdivisions);
    for (uint64_t y = y0; y < y_end; ++y) {
        for (uint64_t x = x0; x < x_end; ++x) {
            const uint64_t index = y * size.w + x;
            const Tile& t = map.t[index];
            ChunkTile tile;
            tile.x = static_cast<uint32_t>(x);
            tile.y = static_cast<uint32_t>(y);
            tile.cell = tile_top_cell(map, index);
            tile.uv = atlas_cell_uv(tile.cell);
            tile.n = subdivisions;
            // These are views of the frame's grids, not copies, so the grids must outlive the
            // build.
            tile.light = light;
            tile.glow = glow;
            // The skip keeps a hidden tile's real shape out of the mesh.
            if (is_tile_unexplored(map, index)) {
                push_cover(meshes.main, map, tile, t);
                continue;
            }
            push_tile(meshes, map, tile, t);
        }
    }

    ChunkMeshSlots slots;
    // Slot 1 is not assigned and so stays empty. The atlas is set after the move, and only if the
    // main mesh has vertices, because an empty slot has nothing to hold it.
    slots[0] = finished(meshes.main);
    if (slots[0]) slots[0]->texture = atlas;
    slots[2] = finished(meshes.detail);
    slots[3] = finished(meshes.outline);
    return slots;
}

}  // namespace bm
