// batching_gfx: the streamed draw batch shared by the GL layer and the counting layer of the
// benchmarks: every small shape is appended to one buffer that is sent as one draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/gfx.h"

namespace bm {

enum class BatchMode : uint8_t { Triangles, Lines };

// What one frame sent: draws reaching the device, shape calls, and vertices streamed.
struct DrawCounts {
    uint64_t draws = 0;
    uint64_t primitives = 0;
    uint64_t vertices = 0;
};

// A Gfx whose shape calls append to one streamed batch. The batch is sent (one draw) only when
// the texture or the kind of primitive changes, when the next shape would overflow it, or when
// the owner calls flush() (it must on every change of material, camera, surface or texture
// contents). Appending allocates only while the batch's lists grow: once, unless a layer takes
// them for a draw it makes later and leaves new ones in their place.
class BatchingGfx : public Gfx {
public:
    BatchingGfx(uint32_t max_vertices, uint32_t max_indices);

    // Sends whatever is queued.
    void flush();
    const DrawCounts& draw_counts() const { return counts_; }
    // The indices of triangles queued and not yet sent.
    size_t batched_triangle_indices() const { return mode_ == BatchMode::Triangles ? batch_.indices.size() : 0; }
    void reset_draw_counts() { counts_ = {}; }

    void draw_texture(TextureId texture, Vec2 position, const TextureDraw& params) override;
    void draw_rect(Rect rect, Color color) override;
    void draw_rect_lines(Rect rect, float thickness, Color color) override;
    void draw_line(Vec2 a, Vec2 b, float thickness, Color color) override;
    void draw_triangle(Vec2 a, Vec2 b, Vec2 c, Color color) override;
    void draw_circle(Vec2 centre, float radius, Color color) override;
    void draw_mesh(const MeshData& mesh) override;
    void draw_triangles(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices,
                        TextureId texture) override;
    void draw_box(Vec3 centre, Vec3 size, Color color) override;
    void draw_sphere(Vec3 centre, float radius, Color color) override;
    void draw_plane(Vec3 centre, Vec2 half_size, Color color) override;
    void draw_line_3d(Vec3 a, Vec3 b, Color color) override;

protected:
    // One draw of indexed geometry with the current material, camera and surface.
    virtual void submit(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices,
                        TextureId texture, BatchMode mode) = 0;
    // The batch as one draw. A layer that draws it later may take its lists by swapping them for
    // others, rather than copying them; whatever the batch holds afterwards is cleared.
    virtual void submit_batch(MeshData& batch, BatchMode mode) {
        submit(batch.vertices, batch.indices, batch.texture, mode);
    }
    // For draws that bypass the batch (kept meshes).
    void count_draw(uint64_t vertices);

private:
    uint32_t max_vertices_;
    uint32_t max_indices_;
    MeshData batch_;  // batch_.texture is the batch's texture
    BatchMode mode_ = BatchMode::Triangles;
    DrawCounts counts_;

    // Makes room for a shape, sending the batch first when it must.
    void reserve(size_t vertex_count, size_t index_count, TextureId texture, BatchMode mode);
    void push_quad(const Vec2 corners[4], const Vec2 uvs[4], Color color, TextureId texture);
};

}  // namespace bm
