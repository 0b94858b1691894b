// shapes: the triangles of box, sphere and plane.
#include "gfx/shapes.h"

#include <array>
#include <cmath>
#include <span>

namespace bm {

namespace {

uint16_t base_index(const MeshData& mesh) { return static_cast<uint16_t>(mesh.vertices.size()); }

MeshVertex vertex(Vec3 p, Vec2 uv, Color c, Vec3 n) {
    return {p, uv, {c.r, c.g, c.b, c.a}, {n.x, n.y, n.z, 0.0f}};
}

// Quad a b c d (counter-clockwise seen from outside) as two triangles.
void append_quad(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Color color) {
    uint16_t i = base_index(mesh);
    mesh.vertices.push_back(vertex(a, {0, 1}, color, n));
    mesh.vertices.push_back(vertex(b, {1, 1}, color, n));
    mesh.vertices.push_back(vertex(c, {1, 0}, color, n));
    mesh.vertices.push_back(vertex(d, {0, 0}, color, n));
    for (uint16_t k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(static_cast<uint16_t>(i + k));
}

// Appends vertices and their indices, the indices offset by the mesh's vertex count.
void append_indexed(MeshData& mesh, std::span<const MeshVertex> vertices, std::span<const uint16_t> indices) {
    const uint16_t first = base_index(mesh);
    mesh.vertices.insert(mesh.vertices.end(), vertices.begin(), vertices.end());
    const size_t start = mesh.indices.size();
    mesh.indices.insert(mesh.indices.end(), indices.begin(), indices.end());
    uint16_t* out = mesh.indices.data() + start;
    for (size_t k = 0; k < indices.size(); ++k) out[k] = static_cast<uint16_t>(first + out[k]);
}

}  // namespace

void append_box(MeshData& mesh, Vec3 centre, Vec3 size, Color color) {
    // Built on the stack from a table and appended in one go: props draw thousands of boxes a
    // frame. Each face is a quad a b c d, counter-clockwise seen from outside.
    struct Corner {
        float sx, sy, sz;
    };
    struct Face {
        Corner corners[4];
        Vec3 normal;
    };
    static constexpr Face faces[6] = {
        {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, {0, 0, 1}},
        {{{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, {0, 0, -1}},
        {{{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}, {1, 0, 0}},
        {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {-1, 0, 0}},
        {{{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}, {0, 1, 0}},
        {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {0, -1, 0}},
    };
    static constexpr Vec2 quad_uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static constexpr std::array<uint16_t, 36> box_indices = [] {
        std::array<uint16_t, 36> list{};
        constexpr uint16_t quad_order[6] = {0, 1, 2, 0, 2, 3};
        for (uint16_t face = 0; face < 6; ++face)
            for (uint16_t k = 0; k < 6; ++k) list[face * 6u + k] = static_cast<uint16_t>(face * 4u + quad_order[k]);
        return list;
    }();
    const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
    std::array<MeshVertex, 24> vertices;
    for (size_t f = 0; f < 6; ++f) {
        for (size_t k = 0; k < 4; ++k) {
            const Corner& q = faces[f].corners[k];
            const Vec3 p{centre.x + q.sx * hx, centre.y + q.sy * hy, centre.z + q.sz * hz};
            vertices[f * 4 + k] = vertex(p, quad_uvs[k], color, faces[f].normal);
        }
    }
    append_indexed(mesh, vertices, box_indices);
}

void append_sphere(MeshData& mesh, Vec3 centre, float radius, Color color) {
    // The unit directions, texture coordinates and index pattern are the same for every sphere:
    // worked out once (rooms draw hundreds of glows a frame).
    constexpr int row_count = sphere_segments + 1;
    constexpr size_t vertex_count = (sphere_rings + 1) * row_count;
    struct UnitSphere {
        std::array<Vec3, vertex_count> dirs{};
        std::array<Vec2, vertex_count> uvs{};
        std::array<uint16_t, sphere_rings * sphere_segments * 6> indices{};
    };
    static const UnitSphere unit = [] {
        const float pi = 3.14159265f;
        UnitSphere u;
        for (int ring = 0; ring <= sphere_rings; ++ring) {
            float theta = pi * static_cast<float>(ring) / sphere_rings;
            for (int seg = 0; seg <= sphere_segments; ++seg) {
                float phi = 2.0f * pi * static_cast<float>(seg) / sphere_segments;
                const size_t i = static_cast<size_t>(ring * row_count + seg);
                u.dirs[i] = Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
                u.uvs[i] = Vec2{static_cast<float>(seg) / sphere_segments, static_cast<float>(ring) / sphere_rings};
            }
        }
        size_t n = 0;
        for (int ring = 0; ring < sphere_rings; ++ring)
            for (int seg = 0; seg < sphere_segments; ++seg) {
                int a = ring * row_count + seg, b = a + row_count;
                for (int k : {a, b, a + 1, a + 1, b, b + 1}) u.indices[n++] = static_cast<uint16_t>(k);
            }
        return u;
    }();
    std::array<MeshVertex, vertex_count> vertices;
    for (size_t i = 0; i < vertex_count; ++i) {
        const Vec3 n = unit.dirs[i];
        vertices[i] = vertex(centre + n * radius, unit.uvs[i], color, n);
    }
    append_indexed(mesh, vertices, unit.indices);
}

void append_plane(MeshData& mesh, Vec3 centre, Vec2 half_size, Color color) {
    float x0 = centre.x - half_size.x, x1 = centre.x + half_size.x;
    float z0 = centre.z - half_size.y, z1 = centre.z + half_size.y;
    float y = centre.y;
    append_quad(mesh, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}, {0, 1, 0}, color);
}

}  // namespace bm
