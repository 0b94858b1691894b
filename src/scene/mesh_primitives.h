// mesh_primitives: the appending routines every world mesh is built from, and the atlas cell mapping.
#pragma once

#include "gfx/geometry.h"
#include "gfx/mesh.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace bm {

// The world meshes and the GL layer read vertices by these offsets.
static_assert(sizeof(MeshVertex) == 40);
static_assert(offsetof(MeshVertex, position) == 0);
static_assert(offsetof(MeshVertex, uv) == 12);
static_assert(offsetof(MeshVertex, color) == 20);
static_assert(offsetof(MeshVertex, normal) == 24);

// Packed colours hold the bytes r, g, b, a in memory order: 0x96060508 is (8, 5, 6, 150).
std::array<uint8_t, 4> unpack_colour(uint32_t colour);

// The dark, translucent colour of crack strips (r 8, g 5, b 6, a 150).
inline constexpr uint32_t crack_colour = 0x96060508u;

// Texture rectangle of one 16 x 16 cell of the 256 x 224 world atlas, inset by 0.3 pixel so that
// nearest sampling at a quad's edge stays inside the cell. v grows downwards.
struct CellUv {
    float u_left = 0.0f;
    float u_right = 0.0f;
    float v_top = 0.0f;
    float v_bottom = 0.0f;
};

// Cell c sits at pixel column 16 * (c mod 16), pixel row 16 * (c div 16).
CellUv atlas_cell_uv(uint32_t cell);

// v scaled to unit length; the zero vector when 1 / length is not a positive finite number.
Vec3 normalise_or_zero(Vec3 v);

// Appends the four corners in order (normal w = 0) and the triangles (k, k+1, k+2), (k, k+2, k+3),
// k being the vertex count before the call, kept to its low 16 bits. Callers keep every mesh at
// or below 65,536 vertices; a debug build asserts it.
void push_quad(MeshData& mesh, const std::array<Vec3, 4>& positions, const std::array<Vec2, 4>& uvs,
               const std::array<uint32_t, 4>& colours, const std::array<Vec3, 4>& normals);

// An open box (top and four sides, no bottom) from `min` to `max`, every face showing the whole
// atlas cell with the cell's top edge up. Faces wind clockwise seen from outside: nothing may cull.
void push_box(MeshData& mesh, Vec3 min, Vec3 max, uint32_t cell, uint32_t side_colour, uint32_t top_colour);

// Two upright quads crossed through the vertical line at (x, z), each `width` wide, from y 0 to
// `height`, lit like the ground (normal up).
void push_plant_billboard(MeshData& mesh, uint32_t cell, uint32_t colour, float x, float z, float width,
                          float height);

// A flat strip 0.035 wide from a to b, 0.006 above them, in the crack colour. a = b (or a vertical
// a-b) gives a strip of zero width.
void push_crack_strip(MeshData& mesh, Vec3 a, Vec3 b);

}  // namespace bm
