// shapes: the triangles of the solid shapes the drawing layer offers (box, sphere, plane, quad).
#pragma once

#include "gfx/geometry.h"
#include "gfx/mesh.h"

namespace bm {

// Each call appends to `mesh`, indexing from its current vertex count; the caller keeps the
// total under max_mesh_vertices.

// An axis-aligned box around `centre` with edge lengths `size`; 24 vertices, 36 indices.
void append_box(MeshData& mesh, Vec3 centre, Vec3 size, Color color);
// A UV sphere of 16 rings and 16 segments; 289 vertices, 1536 indices.
void append_sphere(MeshData& mesh, Vec3 centre, float radius, Color color);
// A horizontal plane at centre.y reaching half_size.x along x and half_size.y along z.
void append_plane(MeshData& mesh, Vec3 centre, Vec2 half_size, Color color);

constexpr int sphere_rings = 16;
constexpr int sphere_segments = 16;

}  // namespace bm
