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
    // frame. Corner k lies at the signs of its bits (x bit 0, y bit 1, z bit 2, set = +); each
    // face is a quad a b c d, counter-clockwise seen from outside, in the order +z, -z, +x, -x,
    // +y, -y.
    static constexpr uint8_t faces[6][4] = {{4, 5, 7, 6}, {1, 0, 2, 3}, {5, 1, 3, 7},
                                            {0, 4, 6, 2}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    static constexpr std::array<uint16_t, box_indices> corner_indices = [] {
        std::array<uint16_t, box_indices> list{};
        constexpr uint8_t quad_order[6] = {0, 1, 2, 0, 2, 3};
        for (size_t f = 0; f < 6; ++f)
            for (size_t k = 0; k < 6; ++k) list[f * 6 + k] = faces[f][quad_order[k]];
        return list;
    }();
    constexpr float corner_normal = 0.57735027f;  // 1 / sqrt(3)
    const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
    std::array<MeshVertex, box_vertices> vertices;
    for (size_t c = 0; c < box_vertices; ++c) {
        const float sx = (c & 1) ? 1.0f : -1.0f, sy = (c & 2) ? 1.0f : -1.0f, sz = (c & 4) ? 1.0f : -1.0f;
        vertices[c] = vertex({centre.x + sx * hx, centre.y + sy * hy, centre.z + sz * hz}, {0.0f, 0.0f}, color,
                             {sx * corner_normal, sy * corner_normal, sz * corner_normal});
    }
    append_indexed(mesh, vertices, corner_indices);
}

void append_sphere(MeshData& mesh, Vec3 centre, float radius, Color color) {
    // The unit directions and the index pattern are the same for every sphere: worked out once
    // (rooms draw hundreds of glows a frame). Vertex 0 is the north pole, then rings 1 to
    // rings - 1 of segments + 1 vertices (the first and last of a ring meet), then the south
    // pole. The bands between the inner rings are quads of two triangles; the polar bands keep
    // the one triangle of each quad that has an area, in the order the quads give them.
    constexpr int row_count = sphere_segments + 1;
    constexpr int inner_rings = sphere_rings - 1;
    static_assert(sphere_vertices == 2 + inner_rings * row_count);
    static_assert(sphere_indices == 3 * (2 * sphere_segments + 2 * (inner_rings - 1) * sphere_segments));
    struct UnitSphere {
        std::array<Vec3, sphere_vertices> dirs{};
        std::array<uint16_t, sphere_indices> indices{};
    };
    static const UnitSphere unit = [] {
        const float pi = 3.14159265f;
        UnitSphere u;
        const auto direction = [&](int ring, int seg) {
            const float theta = pi * static_cast<float>(ring) / sphere_rings;
            const float phi = 2.0f * pi * static_cast<float>(seg) / sphere_segments;
            return Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        };
        const auto at = [](int ring, int seg) {
            if (ring == 0) return 0;
            if (ring == sphere_rings) return static_cast<int>(sphere_vertices) - 1;
            return 1 + (ring - 1) * row_count + seg;
        };
        for (int ring = 0; ring <= sphere_rings; ++ring)
            for (int seg = 0; seg <= sphere_segments; ++seg) u.dirs[static_cast<size_t>(at(ring, seg))] = direction(ring, seg);
        u.dirs[sphere_vertices - 1] = direction(sphere_rings, 0);
        size_t n = 0;
        for (int ring = 0; ring < sphere_rings; ++ring)
            for (int seg = 0; seg < sphere_segments; ++seg) {
                const int a = at(ring, seg), a1 = at(ring, seg + 1), b = at(ring + 1, seg), b1 = at(ring + 1, seg + 1);
                if (ring != 0)
                    for (int k : {a, b, a1}) u.indices[n++] = static_cast<uint16_t>(k);
                if (ring != sphere_rings - 1)
                    for (int k : {a1, b, b1}) u.indices[n++] = static_cast<uint16_t>(k);
            }
        return u;
    }();
    std::array<MeshVertex, sphere_vertices> vertices;
    for (size_t i = 0; i < sphere_vertices; ++i) {
        const Vec3 n = unit.dirs[i];
        vertices[i] = vertex(centre + n * radius, {0.0f, 0.0f}, color, n);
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
