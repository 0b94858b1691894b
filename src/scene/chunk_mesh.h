// chunk_mesh: one 16 x 16-tile chunk of the map turned into the static meshes the 3D view keeps,
// and the per-tile inputs and colour rule its geometry paths share.
#pragma once

#include "gfx/mesh.h"
#include "model/map.h"
#include "scene/mesh_primitives.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace bm {

inline constexpr uint64_t chunk_size = 16;  // tiles along each side of a chunk
inline constexpr float wall_height = 0.95f;

// Slot 0: the main mesh (every textured surface, the world atlas, lit material); slot 1: always
// empty; slot 2: the detail mesh (dark lines, seams, borders, chains); slot 3: the dig outlines.
// A slot that received no vertex is empty.
using ChunkMeshSlots = std::array<std::optional<MeshData>, 4>;

// Builds chunk (cx, cy): tile columns 16 cx .. 16 cx + 15 and rows 16 cy .. 16 cy + 15, clipped
// to the thread's MapSize, whose w * h tiles the map must hold. `light` is the frame's light grid
// (w * h values), `glow` the lava-glow grid; `atlas` becomes slot 0's texture; `subdivisions`
// (>= 1; the view passes 2, 3 or 4) cuts every wall edge and face. Reads the season and the
// viewing side of this thread. A chunk beyond the map gives four empty slots.
ChunkMeshSlots build_chunk_mesh(const Map& map, std::span<const float> light, std::span<const float> glow,
                                uint32_t cx, uint32_t cy, TextureId atlas, uint64_t subdivisions);

// ---- what the geometry paths share ----------------------------------------------------------

// The three meshes a chunk build fills at once.
struct ChunkMeshes {
    MeshData main;
    MeshData detail;
    MeshData outline;
};

// One tile as every geometry path receives it: its place, its top cell and that cell's rectangle,
// the subdivisions and the two per-tile grids of the frame.
struct ChunkTile {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t cell = 0;
    CellUv uv;
    uint64_t n = 3;
    std::span<const float> light;
    std::span<const float> glow;
};

// A packed colour: bytes r, g, b, a in memory order.
constexpr uint32_t pack_colour(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16) | ((a & 0xFFu) << 24);
}

// The chunk meshes' vertex colour: each channel 255 * clamp(shade + glow * k, 0, 1), truncated,
// with k 1.3 (red), 0.56 (green), 0.1 (blue); alpha 255. Lava glow warms, it never blues.
uint32_t glow_colour(float shade, float glow);

// A straight strip from a to b, `half_width` to each side across the plane of `axis` (the side is
// (b - a) x axis, normalised; zero width when that cannot be normalised), every corner moved by
// `lift`: corners a - o, b - o, b + o, a + o with texture (0, 0). The lines, seams and chains of
// the detail mesh.
void push_band(MeshData& mesh, Vec3 a, Vec3 b, Vec3 axis, float half_width, Vec3 lift, uint32_t colour,
               Vec3 normal);

// The tile at (x + dx, y + dy) of the current MapSize, or none beyond the map.
const Tile* tile_at_offset(std::span<const Tile> tiles, uint32_t x, uint32_t y, int32_t dx, int32_t dy);

// Whether the neighbour (x + dx, y + dy) lies on the map and is of no solid kind.
bool is_open_neighbour(std::span<const Tile> tiles, uint32_t x, uint32_t y, int32_t dx, int32_t dy);

// An unowned tile of any kind under open sky: it draws no seams or floor marks, and an unowned
// Floor tile there shows bare ground.
bool is_open_ground(const Map& map, uint64_t index);

// Whether the tile is hidden under a black cover: inside `explored` and not explored, and not in
// sight now. A tile beyond the end of `explored` counts as explored.
bool is_tile_unexplored(const Map& map, uint64_t index);

// The atlas cell the tile shows on top, by kind, variant, owner, sky and season.
uint32_t tile_top_cell(const Map& map, uint64_t index);

}  // namespace bm
