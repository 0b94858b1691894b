// shapes: the triangles of the solid shapes the drawing layer offers (box, sphere, plane, quad).
#pragma once

#include "gfx/geometry.h"
#include "gfx/mesh.h"

namespace bm {

// Each call appends to `mesh`, indexing from its current vertex count; the caller keeps the
// total under max_mesh_vertices.

// An axis-aligned box around `centre` with edge lengths `size`: its eight corners shared by its
// six faces (36 indices), each corner's normal pointing out from the centre. The shapes here are
// for materials that shade by vertex colour alone, which draw a shared corner as they would
// its copies.
void append_box(MeshData& mesh, Vec3 centre, Vec3 size, Color color);
// A coarse UV sphere of 6 rings and 9 segments (small props need no more): each pole one
// vertex, 52 vertices, and the 90 triangles that have an area (270 indices); the rings' fans
// about the poles would add only triangles of none.
void append_sphere(MeshData& mesh, Vec3 centre, float radius, Color color);

// Corners and indices of the shapes above.
constexpr size_t box_vertices = 8;
constexpr size_t box_indices = 36;
constexpr size_t sphere_vertices = 52;
constexpr size_t sphere_indices = 270;
// A horizontal plane at centre.y reaching half_size.x along x and half_size.y along z.
void append_plane(MeshData& mesh, Vec3 centre, Vec2 half_size, Color color);

constexpr int sphere_rings = 6;
constexpr int sphere_segments = 9;

}  // namespace bm
