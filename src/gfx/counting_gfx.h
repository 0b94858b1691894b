// counting_gfx: a drawing layer without a device for the benchmarks: it batches exactly like the
// window layer and counts the draws, shape calls and vertices that would reach the GPU.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/batching_gfx.h"

namespace bm {

class CountingGfx : public BatchingGfx {
public:
    Vec2 screen = {1920.0f, 1080.0f};
    float dpi = 1.0f;
    uint64_t state_changes = 0;  // materials, uniforms, cameras, clears
    uint64_t bytes_uploaded = 0;  // kept meshes and their new indices

    CountingGfx();

    Vec2 screen_size() const override { return screen; }
    float dpi_scale() const override { return dpi; }

    TextureId make_texture(const Image& image) override;
    void update_texture(TextureId texture, const Image& image) override;
    void set_texture_filter(TextureId texture, Filter filter) override;
    Vec2 texture_size(TextureId texture) const override;
    void free_texture(TextureId texture) override;

    RenderTargetId make_render_target(uint32_t width, uint32_t height, DepthBuffer depth) override;
    TextureId render_target_texture(RenderTargetId target) const override;
    void free_render_target(RenderTargetId target) override;

    Result<MaterialId> make_material(const MaterialDesc& desc) override;
    Status build_material(MaterialId material) override;
    void use_material(MaterialId material) override;
    void set_uniform_float(MaterialId material, std::string_view name, float value) override;
    void set_uniform_vec2(MaterialId material, std::string_view name, Vec2 value) override;
    void set_uniform_vec4_array(MaterialId material, std::string_view name,
                                std::span<const Vec4> values) override;

    void set_camera_2d(const Camera2D& camera) override;
    void set_camera_3d(const Camera3D& camera) override;
    void set_default_camera() override;
    void clear(Color color) override;

    KeptMeshId upload_mesh(const MeshData& mesh) override;
    void draw_kept_mesh_range(KeptMeshId mesh, uint32_t first_index, uint32_t index_count) override;
    void update_mesh_indices(KeptMeshId mesh, std::span<const uint16_t> indices) override;
    void free_mesh(KeptMeshId mesh) override;

protected:
    void submit(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices, TextureId texture,
                BatchMode mode) override;

private:
    std::vector<Vec2> texture_sizes_;       // id - 1
    std::vector<uint32_t> target_textures_;  // id - 1
    std::vector<uint64_t> kept_vertices_;    // id - 1; 0 once freed
    std::vector<uint64_t> kept_indices_;     // id - 1
    uint32_t materials_ = 0;
    uint32_t current_material_ = 0;
};

}  // namespace bm
