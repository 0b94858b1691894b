// shapes: the triangles of box, sphere and plane.
#include "gfx/shapes.h"

#include <array>
#include <cmath>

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

}  // namespace

void append_box(MeshData& mesh, Vec3 centre, Vec3 size, Color color) {
    float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
    auto p = [&](float sx, float sy, float sz) {
        return Vec3{centre.x + sx * hx, centre.y + sy * hy, centre.z + sz * hz};
    };
    append_quad(mesh, p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), {0, 0, 1}, color);
    append_quad(mesh, p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), {0, 0, -1}, color);
    append_quad(mesh, p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), {1, 0, 0}, color);
    append_quad(mesh, p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), {-1, 0, 0}, color);
    append_quad(mesh, p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1), {0, 1, 0}, color);
    append_quad(mesh, p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), {0, -1, 0}, color);
}

void append_sphere(MeshData& mesh, Vec3 centre, float radius, Color color) {
    // The unit directions are the same for every sphere: worked out once (rooms draw hundreds
    // of glows a frame).
    constexpr int row_count = sphere_segments + 1;
    static const std::array<Vec3, (sphere_rings + 1) * row_count> unit = [] {
        const float pi = 3.14159265f;
        std::array<Vec3, (sphere_rings + 1) * row_count> dirs{};
        for (int ring = 0; ring <= sphere_rings; ++ring) {
            float theta = pi * static_cast<float>(ring) / sphere_rings;
            for (int seg = 0; seg <= sphere_segments; ++seg) {
                float phi = 2.0f * pi * static_cast<float>(seg) / sphere_segments;
                dirs[static_cast<size_t>(ring * row_count + seg)] =
                    Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            }
        }
        return dirs;
    }();
    uint16_t first = base_index(mesh);
    for (int ring = 0; ring <= sphere_rings; ++ring) {
        for (int seg = 0; seg <= sphere_segments; ++seg) {
            const Vec3 n = unit[static_cast<size_t>(ring * row_count + seg)];
            Vec2 uv{static_cast<float>(seg) / sphere_segments, static_cast<float>(ring) / sphere_rings};
            mesh.vertices.push_back(vertex(centre + n * radius, uv, color, n));
        }
    }
    const int row = sphere_segments + 1;
    for (int ring = 0; ring < sphere_rings; ++ring)
        for (int seg = 0; seg < sphere_segments; ++seg) {
            int a = ring * row + seg, b = a + row;
            for (int k : {a, b, a + 1, a + 1, b, b + 1})
                mesh.indices.push_back(static_cast<uint16_t>(first + k));
        }
}

void append_plane(MeshData& mesh, Vec3 centre, Vec2 half_size, Color color) {
    float x0 = centre.x - half_size.x, x1 = centre.x + half_size.x;
    float z0 = centre.z - half_size.y, z1 = centre.z + half_size.y;
    float y = centre.y;
    append_quad(mesh, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}, {0, 1, 0}, color);
}

}  // namespace bm
