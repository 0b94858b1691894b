// immediate_shapes: discs, ribbons, upright polygons and the little head, built on the stack.
#include "scene/immediate_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/thread_state.h"
#include "scene/mesh_primitives.h"

namespace bm {

namespace {

// Turns simple shapes into small untextured triangle lists and hands them to the drawing layer, or
// appends a disc to a mesh the caller holds. Fraction colours pass through one byte conversion,
// and discs take their rim from a table of cosines and sines filled on first use. Discs, ribbons
// and polygons are built in fixed stack arrays, so their counts are clamped before anything is
// written. Ribbons also depend on the thread's view axis, which must be set before they are drawn.
constexpr float two_pi = 6.2831855f;
constexpr uint64_t max_disc_segments = 64;
constexpr uint64_t max_polygon_points = 16;

// Every vertex carries the up vector (0, 1, 0), whether its shape lies flat or stands upright.
MeshVertex flat_vertex(Vec3 p, Color c) {
    return {p, {0.0f, 0.0f}, {c.r, c.g, c.b, c.a}, {0.0f, 1.0f, 0.0f, 0.0f}};
}

// Divides first and multiplies after, unlike ring32_cos_sin, so the last bits of the two may
// differ.
float rim_angle(uint64_t i, uint64_t segments) {
    return static_cast<float>(i) / static_cast<float>(segments) * two_pi;
}

// The cosine and sine of rim_angle for every disc of up to 64 segments, worked out once: scorch
// marks, shadows and glows draw thousands of small discs a frame.
struct RimTable {
    // Discs are packed one after another, n entries for n segments: those of 1, 2 and 3 segments
    // start at 0, 1 and 3. The 64-segment disc fills 2016 to 2079, the end of the 2080 entries.
    std::array<std::array<float, 2>, max_disc_segments * (max_disc_segments + 1) / 2> at{};
    static size_t first(uint64_t segments) { return static_cast<size_t>(segments * (segments - 1) / 2); }
};

const RimTable& rim_table() {
    // A local static is initialised once, on the first call, even when several threads arrive
    // together.
    static const RimTable table = [] {
        RimTable t;
        for (uint64_t segments = 1; segments <= max_disc_segments; ++segments)
            for (uint64_t i = 0; i < segments; ++i) {
                const float angle = rim_angle(i, segments);
                t.at[RimTable::first(segments) + i] = {std::cos(angle), std::sin(angle)};
            }
        return t;
    }();
    return table;
}

Vec3 rim_point(Vec3 centre, float radius, uint64_t i, uint64_t segments) {
    // Above 64 segments the angle is worked out directly; push_mesh_vertices can ask for that, as
    // it does not clamp. The index must stay below the segment count, or the entry read belongs to
    // the next disc.
    if (segments <= max_disc_segments) {
        const std::array<float, 2>& cs = rim_table().at[RimTable::first(segments) + i];
        return {centre.x + radius * cs[0], centre.y, centre.z + radius * cs[1]};
    }
    const float angle = rim_angle(i, segments);
    return {centre.x + radius * std::cos(angle), centre.y, centre.z + radius * std::sin(angle)};
}

}  // namespace

const std::array<std::array<float, 2>, 33>& ring32_cos_sin() {
    static const std::array<std::array<float, 2>, 33> table = [] {
        std::array<std::array<float, 2>, 33> t{};
        // Entry 32 closes the ring, so ribbon k can run from entry k to k + 1 without wrapping.
        for (size_t k = 0; k <= 32; ++k) {
            const float a = two_pi * static_cast<float>(k) / 32.0f;
            t[k] = {std::cos(a), std::sin(a)};
        }
        return t;
    }();
    return table;
}

uint8_t colour_byte(float v) {
    // The tiny lift keeps a colour given as n / 255 at n despite f32 rounding; 0.5 stays 127.
    // Written as a clamp without branches (NaN fails the first test and gives 0): every prop
    // vertex colour passes here.
    float scaled = v * 255.0f + 1e-3f;
    // This test has to come first: NaN reaching the upper clamp first would come out as 255, not
    // 0.
    scaled = scaled > 0.0f ? scaled : 0.0f;
    scaled = scaled < 255.0f ? scaled : 255.0f;
    return static_cast<uint8_t>(static_cast<int32_t>(scaled));
}

Color colour_bytes(Tint4 c) { return {colour_byte(c.r), colour_byte(c.g), colour_byte(c.b), colour_byte(c.a)}; }

Color colour_bytes(float r, float g, float b, float a) { return colour_bytes(Tint4{r, g, b, a}); }

void draw_disc_3d(Gfx& gfx, Vec3 centre, Tint4 colour, uint64_t segments, float radius) {
    // Keeps the counts within the arrays below and gives at least a triangle: 0 becomes 3, 100
    // becomes 64.
    segments = std::clamp<uint64_t>(segments, 3, max_disc_segments);
    const Color c = colour_bytes(colour);
    std::array<MeshVertex, max_disc_segments + 1> vertices;
    std::array<uint16_t, max_disc_segments * 3> indices;
    vertices[0] = flat_vertex(centre, c);
    for (uint64_t i = 0; i < segments; ++i) vertices[i + 1] = flat_vertex(rim_point(centre, radius, i, segments), c);
    size_t n = 0;
    for (uint64_t i = 1; i < segments; ++i) {
        indices[n++] = 0;
        indices[n++] = static_cast<uint16_t>(i);
        indices[n++] = static_cast<uint16_t>(i + 1);
    }
    // The closing triangle, from the last rim vertex back to the first. For 3 segments the fan is
    // 0 1 2, 0 2 3, 0 3 1.
    indices[n++] = 0;
    indices[n++] = static_cast<uint16_t>(segments);
    indices[n++] = 1;
    // Only the filled part is passed on; the rest of the arrays was never set.
    gfx.draw_triangles(std::span(vertices.data(), segments + 1), std::span(indices.data(), n), TextureId{});
}

void draw_thick_line_3d(Gfx& gfx, Vec3 a, Vec3 b, Tint4 colour, float width) {
    // The corners are fixed for this axis. A stored ribbon is right for that axis alone, and
    // draw_kept_family mixes the axis into its group keys.
    const ViewAxis axis = view_axis();
    const Vec3 d = b - a;
    const Vec3 n{axis.x, axis.y, axis.z};
    // The cross product is at right angles to both line and view axis. A line along x seen along z
    // gets a vertical side, and a width of 0.06 puts the edges 0.03 either way.
    const Vec3 cross{d.y * n.z - d.z * n.y, d.z * n.x - d.x * n.z, d.x * n.y - d.y * n.x};
    const Vec3 s = normalise_or_zero(cross) * (width * 0.5f);
    const Color c = colour_bytes(colour);
    const std::array<MeshVertex, 4> vertices = {flat_vertex(a - s, c), flat_vertex(a + s, c), flat_vertex(b + s, c),
                                                flat_vertex(b - s, c)};
    static constexpr std::array<uint16_t, 6> indices = {0, 1, 2, 0, 2, 3};
    gfx.draw_triangles(vertices, indices, TextureId{});
}

void draw_ground_polygon(Gfx& gfx, Vec3 origin, Vec3 axis, std::span<const Vec2> points, uint64_t count,
                         uint32_t colour) {
    // The smallest of the three wins, so neither the points nor the arrays are overrun.
    count = std::min<uint64_t>({count, points.size(), max_polygon_points});
    if (count < 3) return;
    const std::array<uint8_t, 4> bytes = unpack_colour(colour);
    const Color c{bytes[0], bytes[1], bytes[2], bytes[3]};
    std::array<MeshVertex, max_polygon_points> vertices;
    std::array<uint16_t, (max_polygon_points - 2) * 3> indices;
    for (uint64_t i = 0; i < count; ++i)
        vertices[i] = flat_vertex(origin + axis * points[i].x + Vec3{0.0f, points[i].y, 0.0f}, c);
    size_t n = 0;
    // A fan from point 0, which fills only convex outlines properly: 5 points give 0 1 2, 0 2 3
    // and 0 3 4.
    for (uint64_t j = 1; j + 1 < count; ++j) {
        indices[n++] = 0;
        indices[n++] = static_cast<uint16_t>(j);
        indices[n++] = static_cast<uint16_t>(j + 1);
    }
    gfx.draw_triangles(std::span(vertices.data(), count), std::span(indices.data(), n), TextureId{});
}

void push_mesh_vertices(MeshData& mesh, Vec3 centre, Tint4 colour, uint64_t segments, float radius) {
    // With the centre added the mesh holds at most 60,000 vertices, so every index fits in 16
    // bits. A disc that does not fit is dropped whole.
    if (segments == 0 || mesh.vertices.size() + segments > 59999) return;
    const Color c = colour_bytes(colour);
    // Taken before anything is appended: the new indices count from the centre vertex, not from
    // the start of the mesh.
    const uint64_t k = mesh.vertices.size();
    mesh.vertices.push_back(flat_vertex(centre, c));
    for (uint64_t i = 0; i < segments; ++i) mesh.vertices.push_back(flat_vertex(rim_point(centre, radius, i, segments), c));
    for (uint64_t i = 0; i + 1 < segments; ++i) {
        mesh.indices.push_back(static_cast<uint16_t>(k));
        mesh.indices.push_back(static_cast<uint16_t>(k + 1 + i));
        mesh.indices.push_back(static_cast<uint16_t>(k + 2 + i));
    }
    mesh.indices.push_back(static_cast<uint16_t>(k));
    mesh.indices.push_back(static_cast<uint16_t>(k + segments));
    mesh.indices.push_back(static_cast<uint16_t>(k + 1));
}

void draw_little_head(Gfx& gfx, Vec3 base, Tint4 colour, Vec3 offset, Vec3 facing) {
    const Vec3 p = base + offset;
    const Tint4 eye{20.0f / 255.0f, 8.0f / 255.0f, 10.0f / 255.0f, 1.0f};
    draw_box_3d(gfx, p, {0.15f, 0.14f, 0.15f}, colour);
    // The sideways step (-facing.z, facing.x) is at right angles to a level facing. Looking along
    // +z, the eyes sit at x -0.035 and +0.035 and at z 0.076, just past the head's face at 0.075.
    // The boxes themselves do not turn with the facing.
    draw_box_3d(gfx, p + facing * 0.076f + Vec3{-0.035f * facing.z, 0.015f, 0.035f * facing.x}, {0.04f, 0.04f, 0.04f},
                eye);
    draw_box_3d(gfx, p + facing * 0.076f + Vec3{0.035f * facing.z, 0.015f, -0.035f * facing.x}, {0.04f, 0.04f, 0.04f},
                eye);
    draw_box_3d(gfx, p + facing * 0.02f + Vec3{0.0f, -0.08f, 0.0f}, {0.1f, 0.04f, 0.1f}, colour);
}

void draw_box_3d(Gfx& gfx, Vec3 centre, Vec3 size, Tint4 colour) { gfx.draw_box(centre, size, colour_bytes(colour)); }

void draw_sphere_3d(Gfx& gfx, Vec3 centre, float radius, Tint4 colour) {
    gfx.draw_sphere(centre, radius, colour_bytes(colour));
}

}  // namespace bm
