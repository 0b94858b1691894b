// shapes: the triangles of the solid shapes the drawing layer offers (box, sphere, plane, quad).
#pragma once

#include "gfx/geometry.h"
#include "gfx/mesh.h"

namespace bm {

// Each call appends to `mesh`, indexing from its current vertex count; the caller keeps the
// total under max_mesh_vertices.

// An axis-aligned box around `centre` with edge lengths `size`; 24 vertices, 36 indices.
void append_box(MeshData& mesh, Vec3 centre, Vec3 size, Color color);
// A coarse UV sphere of 6 rings and 9 segments; 70 vertices, 324 indices (small props need no more).
void append_sphere(MeshData& mesh, Vec3 centre, float radius, Color color);
// A horizontal plane at centre.y reaching half_size.x along x and half_size.y along z.
void append_plane(MeshData& mesh, Vec3 centre, Vec2 half_size, Color color);

constexpr int sphere_rings = 6;
constexpr int sphere_segments = 9;

}  // namespace bm
