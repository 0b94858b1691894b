// chunk_test_support: small hand-built maps and grids for the chunk mesh tests, and what to look
// for in the meshes they give.
#pragma once

#include "gfx/mesh.h"
#include "model/map.h"
#include "model/thread_state.h"
#include "scene/chunk_mesh.h"
#include "scene/mesh_primitives.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace bm {

// A w x h map of one kind, no fog, no sky. The caller sets MapSize.
inline Map filled_map(uint64_t w, uint64_t h, TileKind kind) {
    Map map;
    map.w = w;
    map.h = h;
    map.t.assign(w * h, Tile{});
    for (Tile& t : map.t) t.k = kind;
    return map;
}

inline Tile& tile_of(Map& map, uint64_t x, uint64_t y) { return map.t[y * map.w + x]; }

inline std::vector<float> even_grid(const Map& map, float value) { return std::vector<float>(map.t.size(), value); }

// What build_chunk_mesh hands a geometry path for tile (x, y).
inline ChunkTile chunk_tile(const Map& map, uint32_t x, uint32_t y, const std::vector<float>& light,
                            const std::vector<float>& glow, uint64_t n = 3) {
    ChunkTile tile;
    tile.x = x;
    tile.y = y;
    tile.cell = tile_top_cell(map, uint64_t{y} * map.w + x);
    tile.uv = atlas_cell_uv(tile.cell);
    tile.n = n;
    tile.light = light;
    tile.glow = glow;
    return tile;
}

inline std::array<uint8_t, 4> rgba_bytes(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

inline size_t count_colour(const MeshData& mesh, std::array<uint8_t, 4> colour) {
    size_t n = 0;
    for (const MeshVertex& v : mesh.vertices) n += v.color == colour ? 1 : 0;
    return n;
}

inline void expect_indices_in_range(const MeshData& mesh) {
    for (const uint16_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
}

inline Vec3 normal_of(const MeshVertex& v) { return Vec3{v.normal.x, v.normal.y, v.normal.z}; }

}  // namespace bm
