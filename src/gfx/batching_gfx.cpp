// batching_gfx: the streamed draw batch shared by the GL layer and the counting layer.
#include "gfx/batching_gfx.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gfx/shapes.h"

namespace bm {

namespace {

// Turns shape calls into vertices and 16-bit indices appended to one shared batch, which goes to
// the device as a single draw. Each path that appends first calls reserve(), which may flush, and
// only then reads the vertex count as the base for its indices; read earlier, the base could refer
// to a batch already sent. A change of texture or mode sends the queued shapes first, so draw
// order is kept. In draw_triangles(), geometry over the batch limits skips the queue after a
// flush.
MeshVertex flat_vertex(Vec2 p, Vec2 uv, Color c) {
    return {{p.x, p.y, 0.0f}, uv, {c.r, c.g, c.b, c.a}, {0.0f, 0.0f, 1.0f, 0.0f}};
}

constexpr int circle_segments = 40;

}  // namespace

// Indices are 16-bit, so the vertex limit is capped at max_mesh_vertices whatever is asked for.
// Both limits should hold the largest fixed shape, since reserve() flushes but never splits.
BatchingGfx::BatchingGfx(uint32_t max_vertices, uint32_t max_indices)
    : max_vertices_(std::min<uint32_t>(max_vertices, static_cast<uint32_t>(max_mesh_vertices))),
      max_indices_(max_indices) {
    batch_.vertices.reserve(max_vertices_);
    batch_.indices.reserve(max_indices_);
}

// Counts are taken before submit_batch() because a layer may swap the lists away during that call.
// With no indices queued nothing is sent or counted, so a repeated flush costs no draw.
void BatchingGfx::flush() {
    if (!batch_.indices.empty()) {
        counts_.draws += 1;
        counts_.vertices += batch_.vertices.size();
        submit_batch(batch_, mode_);
    }
    batch_.vertices.clear();
    batch_.indices.clear();
}

void BatchingGfx::count_draw(uint64_t vertices) {
    counts_.draws += 1;
    counts_.vertices += vertices;
}

// Runs once per shape, before anything is appended. With a limit of 1000 vertices and 998 queued,
// a quad would make 1002, so the batch goes first; landing exactly on 1000 still fits.
void BatchingGfx::reserve(size_t vertex_count, size_t index_count, TextureId texture, BatchMode mode) {
    const bool changes = !batch_.vertices.empty() && (texture.id != batch_.texture.id || mode != mode_);
    const bool overflows = batch_.vertices.size() + vertex_count > max_vertices_ ||
                           batch_.indices.size() + index_count > max_indices_;
    if (changes || overflows) flush();
    // Set only after the flush, which still needs the old texture and mode for the queued shapes.
    batch_.texture = texture;
    mode_ = mode;
    counts_.primitives += 1;
}

// Corners go round the outline, so both triangles share the diagonal from corner 0 to corner 2.
// With 8 vertices queued the indices are 8, 9, 10 and 8, 10, 11.
void BatchingGfx::push_quad(const Vec2 corners[4], const Vec2 uvs[4], Color color, TextureId texture) {
    reserve(4, 6, texture, BatchMode::Triangles);
    const auto base = static_cast<uint16_t>(batch_.vertices.size());
    for (int i = 0; i < 4; ++i) batch_.vertices.push_back(flat_vertex(corners[i], uvs[i], color));
    for (uint16_t k : {0, 1, 2, 0, 2, 3}) batch_.indices.push_back(static_cast<uint16_t>(base + k));
}

void BatchingGfx::draw_texture(TextureId texture, Vec2 position, const TextureDraw& params) {
    const Vec2 tex_size = texture_size(texture);
    Rect src = params.source;
    // One zero side is enough to select the whole texture, whereas the drawn size falls back to
    // the source size only when both its sides are zero.
    if (src.w == 0.0f || src.h == 0.0f) src = {0.0f, 0.0f, tex_size.x, tex_size.y};
    Vec2 size = params.size;
    if (size.x == 0.0f && size.y == 0.0f) size = {src.w, src.h};

    const float u0 = src.x / tex_size.x, u1 = (src.x + src.w) / tex_size.x;
    float v0 = src.y / tex_size.y, v1 = (src.y + src.h) / tex_size.y;
    if (params.flip_y) std::swap(v0, v1);

    Vec2 corners[4];
    if (params.rotation == 0.0f) {
        corners[0] = {position.x, position.y};
        corners[1] = {position.x + size.x, position.y};
        corners[2] = {position.x + size.x, position.y + size.y};
        corners[3] = {position.x, position.y + size.y};
    } else {
        // Turns about the centre of the drawn rectangle, not its position corner, by an angle in
        // radians. A quarter turn moves the offset (1, 0) to (0, 1).
        const Vec2 centre{position.x + size.x * 0.5f, position.y + size.y * 0.5f};
        const float c = std::cos(params.rotation), s = std::sin(params.rotation);
        const Vec2 offsets[4] = {{-size.x * 0.5f, -size.y * 0.5f},
                                 {size.x * 0.5f, -size.y * 0.5f},
                                 {size.x * 0.5f, size.y * 0.5f},
                                 {-size.x * 0.5f, size.y * 0.5f}};
        for (int i = 0; i < 4; ++i)
            corners[i] = {centre.x + offsets[i].x * c - offsets[i].y * s,
                          centre.y + offsets[i].x * s + offsets[i].y * c};
    }
    const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    push_quad(corners, uvs, params.tint, texture);
}

void BatchingGfx::draw_rect(Rect r, Color color) {
    const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    push_quad(corners, uvs, color, TextureId{});
}

void BatchingGfx::draw_rect_lines(Rect r, float t, Color color) {
    draw_rect({r.x, r.y, r.w, t}, color);
    draw_rect({r.x, r.y + r.h - t, r.w, t}, color);
    // The sides stop one thickness short of both ends, so a translucent colour is not laid twice
    // at the corners: height 10 and thickness 2 leave sides 6 high.
    draw_rect({r.x, r.y + t, t, r.h - 2.0f * t}, color);
    draw_rect({r.x + r.w - t, r.y + t, t, r.h - 2.0f * t}, color);
}

void BatchingGfx::draw_line(Vec2 a, Vec2 b, float thickness, Color color) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a NaN length is dropped along with a zero one, before the
    // division.
    if (!(len > 0.0f)) return;
    // Half the thickness along the unit normal: from (0, 0) to (10, 0) at thickness 2 this is (0,
    // 1), giving edges at y 1 and -1.
    const float nx = -dy / len * thickness * 0.5f, ny = dx / len * thickness * 0.5f;
    const Vec2 corners[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    push_quad(corners, uvs, color, TextureId{});
}

void BatchingGfx::draw_triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    reserve(3, 3, TextureId{}, BatchMode::Triangles);
    const auto base = static_cast<uint16_t>(batch_.vertices.size());
    for (Vec2 p : {a, b, c}) batch_.vertices.push_back(flat_vertex(p, {0, 0}, color));
    for (uint16_t k : {0, 1, 2}) batch_.indices.push_back(static_cast<uint16_t>(base + k));
}

void BatchingGfx::draw_circle(Vec2 centre, float radius, Color color) {
    reserve(circle_segments + 1, circle_segments * 3, TextureId{}, BatchMode::Triangles);
    const auto base = static_cast<uint16_t>(batch_.vertices.size());
    batch_.vertices.push_back(flat_vertex(centre, {0, 0}, color));
    for (int i = 0; i < circle_segments; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / circle_segments;
        batch_.vertices.push_back(
            flat_vertex({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)}, {0, 0}, color));
    }
    for (int i = 0; i < circle_segments; ++i) {
        batch_.indices.push_back(base);
        batch_.indices.push_back(static_cast<uint16_t>(base + 1 + i));
        // The modulo closes the fan: the last segment, i = 39, joins rim vertex 40 back to rim
        // vertex 1, so no rim point is stored twice.
        batch_.indices.push_back(static_cast<uint16_t>(base + 1 + (i + 1) % circle_segments));
    }
}

void BatchingGfx::draw_mesh(const MeshData& mesh) { draw_triangles(mesh.vertices, mesh.indices, mesh.texture); }

void BatchingGfx::draw_triangles(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices,
                                 TextureId texture) {
    if (vertices.empty() || indices.empty()) return;
    if (vertices.size() > max_vertices_ || indices.size() > max_indices_) {
        // Too big for the batch: sent on its own, straight from the caller's lists.
        flush();
        counts_.primitives += 1;
        const size_t count = std::min(vertices.size(), max_mesh_vertices);
        submit(vertices.first(count), indices, texture, BatchMode::Triangles);
        count_draw(count);
        return;
    }
    reserve(vertices.size(), indices.size(), texture, BatchMode::Triangles);
    const auto base = static_cast<uint16_t>(batch_.vertices.size());
    batch_.vertices.insert(batch_.vertices.end(), vertices.begin(), vertices.end());
    const size_t start = batch_.indices.size();
    batch_.indices.insert(batch_.indices.end(), indices.begin(), indices.end());
    // Taken after the insert, which may move the list. Only the new indices are shifted, in the
    // batch's copy: with base 100, the caller's 0, 1, 2 become 100, 101, 102.
    uint16_t* out = batch_.indices.data() + start;
    for (size_t k = 0; k < indices.size(); ++k) out[k] = static_cast<uint16_t>(base + out[k]);
}

// The two constants must match what append_box() adds, or the overflow test in reserve() works on
// wrong sizes; the sphere and the plane depend on the same agreement.
void BatchingGfx::draw_box(Vec3 centre, Vec3 size, Color color) {
    reserve(box_vertices, box_indices, TextureId{}, BatchMode::Triangles);
    append_box(batch_, centre, size, color);
}

void BatchingGfx::draw_sphere(Vec3 centre, float radius, Color color) {
    reserve(sphere_vertices, sphere_indices, TextureId{}, BatchMode::Triangles);
    append_sphere(batch_, centre, radius, color);
}

void BatchingGfx::draw_plane(Vec3 centre, Vec2 half_size, Color color) {
    reserve(4, 6, TextureId{}, BatchMode::Triangles);
    append_plane(batch_, centre, half_size, color);
}

// Lines cannot share a draw with triangles, so alternating the two kinds flushes at each switch.
void BatchingGfx::draw_line_3d(Vec3 a, Vec3 b, Color color) {
    reserve(2, 2, TextureId{}, BatchMode::Lines);
    const auto base = static_cast<uint16_t>(batch_.vertices.size());
    batch_.vertices.push_back({a, {0, 0}, {color.r, color.g, color.b, color.a}, {}});
    batch_.vertices.push_back({b, {0, 0}, {color.r, color.g, color.b, color.a}, {}});
    batch_.indices.push_back(base);
    batch_.indices.push_back(static_cast<uint16_t>(base + 1));
}

}  // namespace bm
