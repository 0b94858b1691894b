// immediate_shapes: the small shapes every prop, mark and effect of the 3D view is drawn from:
// horizontal discs, camera-facing ribbons, upright polygons, discs appended to a frame mesh and
// the little tower head. Each is one small mesh handed to the drawing layer with no texture.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gfx/geometry.h"
#include "gfx/gfx.h"
#include "gfx/mesh.h"

namespace bm {

// A colour as four fractions, nominally 0 to 1.
struct Tint4 {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// A fraction to the byte the vertices take: x 255, clamped, truncated (0.5 gives 127; NaN 0).
uint8_t colour_byte(float v);
Color colour_bytes(Tint4 c);
Color colour_bytes(float r, float g, float b, float a = 1.0f);

// The cosine and sine of 6.2831855 x k / 32 (in f32, in that order) for k = 0 ... 32: the end
// points of the rings of 32 ribbons, worked out once.
const std::array<std::array<float, 2>, 33>& ring32_cos_sin();

// A filled horizontal disc: centre vertex, rim vertex i + 1 at angle 2 pi i / segments.
// Segments are taken between 3 and 64.
void draw_disc_3d(Gfx& gfx, Vec3 centre, Tint4 colour, uint64_t segments, float radius);
// One flat quad from a to b turned towards the viewer (the thread's view_axis); a line that
// cannot be given a side (a = b, or along the view axis) draws a quad of zero width.
void draw_thick_line_3d(Gfx& gfx, Vec3 a, Vec3 b, Tint4 colour, float width);
// An upright convex polygon in the plane through `origin` spanned by `axis` and the vertical:
// vertex i = origin + along_i axis + (0, up_i, 0), a fan of count - 2 triangles. `count` is
// taken no larger than the points given (and at most 16); below 3 nothing is drawn.
void draw_ground_polygon(Gfx& gfx, Vec3 origin, Vec3 axis, std::span<const Vec2> points, uint64_t count,
                         uint32_t colour);
// Appends the disc of draw_disc_3d to `mesh`; nothing when the mesh's vertices plus the
// segments would exceed 59,999.
void push_mesh_vertices(MeshData& mesh, Vec3 centre, Tint4 colour, uint64_t segments, float radius);
// The little head with two eyes of the tower models: four boxes about base + offset, looking
// along `facing`.
void draw_little_head(Gfx& gfx, Vec3 base, Tint4 colour, Vec3 offset, Vec3 facing);

// The solid shapes of the drawing layer with fraction colours.
void draw_box_3d(Gfx& gfx, Vec3 centre, Vec3 size, Tint4 colour);
void draw_sphere_3d(Gfx& gfx, Vec3 centre, float radius, Tint4 colour);

}  // namespace bm
