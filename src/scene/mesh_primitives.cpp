// mesh_primitives: the appending routines every world mesh is built from, and the atlas cell mapping.
#include "scene/mesh_primitives.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace bm {

// Appends coloured, textured quads to a mesh, and builds boxes, crossed plant quads and crack
// strips out of them. Every shape goes through push_quad, the one place here that writes vertices
// and indices, so the corner order and the vertex limit are settled there. Texture corners come
// from atlas_cell_uv, and colours travel as packed words until unpack_colour splits them, lowest
// byte first.
std::array<uint8_t, 4> unpack_colour(uint32_t colour) {
    return {static_cast<uint8_t>(colour & 0xFFu), static_cast<uint8_t>((colour >> 8) & 0xFFu),
            static_cast<uint8_t>((colour >> 16) & 0xFFu), static_cast<uint8_t>(colour >> 24)};
}

// Cell 56 is column 8, row 3, so its pixels start at (128, 48) and u_left is 128.3 / 256. The
// atlas holds 14 rows of 16 cells; a cell of 224 or more is not caught and gives v above 1.
CellUv atlas_cell_uv(uint32_t cell) {
    // Sums from the integer pixel offsets converted to f32 first; 1/256 is exact, 1/224 is not,
    // so v takes a true division.
    constexpr float inset = 0.3f;
    const uint32_t left = 16u * (cell % 16u);
    const uint32_t top = 16u * (cell / 16u);
    CellUv r;
    r.u_left = (static_cast<float>(left) + inset) * 0.00390625f;
    r.u_right = (static_cast<float>(left + 16u) - inset) * 0.00390625f;
    r.v_top = (static_cast<float>(top) + inset) / 224.0f;
    r.v_bottom = (static_cast<float>(top + 16u) - inset) / 224.0f;
    return r;
}

Vec3 normalise_or_zero(Vec3 v) {
    const float factor = 1.0f / std::sqrt(dot(v, v));
    // A zero vector gives an infinite factor, an overflowing length gives 0 and a NaN fails the
    // comparison; all three end as the zero vector.
    if (!(factor > 0.0f) || !std::isfinite(factor)) return Vec3{};
    return v * factor;
}

void push_quad(MeshData& mesh, const std::array<Vec3, 4>& positions, const std::array<Vec2, 4>& uvs,
               const std::array<uint32_t, 4>& colours, const std::array<Vec3, 4>& normals) {
    // Must be read before the insert below, because the indices count from the first new vertex.
    // With 4 vertices present the triangles are 4, 5, 6 and 4, 6, 7.
    const size_t k = mesh.vertices.size();
    std::array<MeshVertex, 4> corners;
    for (size_t i = 0; i < 4; ++i) {
        MeshVertex& v = corners[i];
        v.position = positions[i];
        v.uv = uvs[i];
        v.color = unpack_colour(colours[i]);
        v.normal = Vec4{normals[i].x, normals[i].y, normals[i].z, 0.0f};
    }
    // One append per list; insert grows the lists geometrically.
    mesh.vertices.insert(mesh.vertices.end(), corners.begin(), corners.end());
    // Past 65,536 vertices the 16-bit indices wrap onto other vertices: a caller's fault.
    assert(mesh.vertices.size() <= max_mesh_vertices);
    const auto index = [k](size_t corner) { return static_cast<uint16_t>((k + corner) & 0xFFFFu); };
    const std::array<uint16_t, 6> triangles = {index(0), index(1), index(2), index(0), index(2), index(3)};
    mesh.indices.insert(mesh.indices.end(), triangles.begin(), triangles.end());
}

void push_box(MeshData& mesh, Vec3 min, Vec3 max, uint32_t cell, uint32_t side_colour, uint32_t top_colour) {
    const CellUv c = atlas_cell_uv(cell);
    // Starts at the cell's bottom edge because the side faces list their two lower corners first;
    // another order would turn the picture.
    const std::array<Vec2, 4> uvs = {
        Vec2{c.u_left, c.v_bottom}, Vec2{c.u_right, c.v_bottom}, Vec2{c.u_right, c.v_top}, Vec2{c.u_left, c.v_top}};
    const float x0 = min.x, y0 = min.y, z0 = min.z;
    const float x1 = max.x, y1 = max.y, z1 = max.z;
    const auto face = [&](const std::array<Vec3, 4>& corners, Vec3 normal, uint32_t colour) {
        push_quad(mesh, corners, uvs, {colour, colour, colour, colour}, {normal, normal, normal, normal});
    };
    // Each box costs 20 vertices and 30 indices. On this top face the cell's bottom edge falls
    // along z0.
    face({Vec3{x0, y1, z0}, Vec3{x1, y1, z0}, Vec3{x1, y1, z1}, Vec3{x0, y1, z1}}, Vec3{0, 1, 0}, top_colour);
    face({Vec3{x0, y0, z0}, Vec3{x1, y0, z0}, Vec3{x1, y1, z0}, Vec3{x0, y1, z0}}, Vec3{0, 0, -1}, side_colour);
    face({Vec3{x1, y0, z1}, Vec3{x0, y0, z1}, Vec3{x0, y1, z1}, Vec3{x1, y1, z1}}, Vec3{0, 0, 1}, side_colour);
    face({Vec3{x0, y0, z1}, Vec3{x0, y0, z0}, Vec3{x0, y1, z0}, Vec3{x0, y1, z1}}, Vec3{-1, 0, 0}, side_colour);
    face({Vec3{x1, y0, z0}, Vec3{x1, y0, z1}, Vec3{x1, y1, z1}, Vec3{x1, y1, z0}}, Vec3{1, 0, 0}, side_colour);
}

void push_plant_billboard(MeshData& mesh, uint32_t cell, uint32_t colour, float x, float z, float width,
                          float height) {
    const CellUv c = atlas_cell_uv(cell);
    const std::array<Vec2, 4> uvs = {
        Vec2{c.u_left, c.v_top}, Vec2{c.u_right, c.v_top}, Vec2{c.u_right, c.v_bottom}, Vec2{c.u_left, c.v_bottom}};
    const Vec3 up{0, 1, 0};
    const float h = width * 0.5f;
    // The first half-width runs along x and the second along z, which makes the cross. Upper
    // corners come first, matching uvs that start at the cell's top.
    for (const Vec2 d : {Vec2{h, 0.0f}, Vec2{0.0f, h}}) {
        push_quad(mesh,
                  {Vec3{x - d.x, height, z - d.y}, Vec3{x + d.x, height, z + d.y}, Vec3{x + d.x, 0.0f, z + d.y},
                   Vec3{x - d.x, 0.0f, z - d.y}},
                  uvs, {colour, colour, colour, colour}, {up, up, up, up});
    }
}

void push_crack_strip(MeshData& mesh, Vec3 a, Vec3 b) {
    const Vec3 d = b - a;
    // Perpendicular to a-b in the ground plane: a strip along +x gets side (0, 0, 1) and edges
    // 0.0175 either way in z. Without a horizontal part, side is zero and four vertices are still
    // appended.
    const Vec3 side = normalise_or_zero(Vec3{-d.z, 0.0f, d.x});
    const Vec3 o = side * 0.0175f;
    const Vec3 lift{0.0f, 0.006f, 0.0f};
    const Vec3 up{0, 1, 0};
    const Vec2 uv{};
    push_quad(mesh, {(a - o) + lift, (b - o) + lift, (b + o) + lift, (a + o) + lift}, {uv, uv, uv, uv},
              {crack_colour, crack_colour, crack_colour, crack_colour}, {up, up, up, up});
}

}  // namespace bm
