// recording_gfx: a Gfx that draws nothing and records every call, for tests of drawing code.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace bm {

enum class GfxOp : uint8_t {
    MakeTexture,
    UpdateTexture,
    SetTextureFilter,
    FreeTexture,
    MakeRenderTarget,
    FreeRenderTarget,
    MakeMaterial,
    UseMaterial,
    SetUniform,
    SetCamera2D,
    SetCamera3D,
    SetDefaultCamera,
    Clear,
    DrawTexture,
    DrawRect,
    DrawRectLines,
    DrawLine,
    DrawTriangle,
    DrawCircle,
    DrawMesh,
    UploadMesh,
    UpdateMeshIndices,
    DrawKeptMesh,
    FreeMesh,
    DrawBox,
    DrawSphere,
    DrawPlane,
    DrawLine3D,
    BuildMaterial,
};

// One recorded call. Only the fields that the call has are set: `handle` is the texture,
// target, material or kept mesh; points go to a, b, c; `value` holds a radius, thickness or
// float uniform; a 3D camera keeps its eye and target in a and b, (aspect, near, far) in c
// and its view height (or field of view) in `value`. Mesh draws (streamed or kept) and uploads
// also keep the mesh's texture in `texture` and its vertices and indices.
struct GfxCall {
    GfxOp op = GfxOp::Clear;
    uint32_t handle = 0;
    Rect rect;
    Vec3 a;
    Vec3 b;
    Vec3 c;
    Color color;
    float value = 0.0f;
    std::string name;
    std::string vertex_text;  // a material's; `name` holds its fragment text
    std::vector<Vec4> values;
    TextureDraw texture_draw;
    size_t vertex_count = 0;
    size_t index_count = 0;
    size_t first_index = 0;  // a kept mesh's draw: the first of its `index_count` indices drawn
    Mat4 matrix;
    uint32_t texture = 0;
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    PipelineState pipeline;  // a material's
};

class RecordingGfx : public Gfx {
public:
    std::vector<GfxCall> calls;
    Vec2 screen = {1280.0f, 800.0f};
    float dpi = 1.0f;
    // When set, make_material fails with this message once `materials_before_error`
    // materials have been made; a material made to be built when first used is made, and its
    // build_material fails instead (when it came after those), as a layer's compiler would.
    std::string material_error;
    uint32_t materials_before_error = 0;

    size_t count(GfxOp op) const;
    // Kept meshes uploaded and not yet freed, and the bytes their vertices and indices take.
    size_t kept_mesh_count() const;
    size_t kept_mesh_bytes() const;

    Vec2 screen_size() const override;
    float dpi_scale() const override;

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

    void draw_texture(TextureId texture, Vec2 position, const TextureDraw& params) override;
    void draw_rect(Rect rect, Color color) override;
    void draw_rect_lines(Rect rect, float thickness, Color color) override;
    void draw_line(Vec2 a, Vec2 b, float thickness, Color color) override;
    void draw_triangle(Vec2 a, Vec2 b, Vec2 c, Color color) override;
    void draw_circle(Vec2 centre, float radius, Color color) override;

    void draw_mesh(const MeshData& mesh) override;
    KeptMeshId upload_mesh(const MeshData& mesh) override;
    void draw_kept_mesh_range(KeptMeshId mesh, uint32_t first_index, uint32_t index_count) override;
    void update_mesh_indices(KeptMeshId mesh, std::span<const uint16_t> indices) override;
    void free_mesh(KeptMeshId mesh) override;
    void draw_box(Vec3 centre, Vec3 size, Color color) override;
    void draw_sphere(Vec3 centre, float radius, Color color) override;
    void draw_plane(Vec3 centre, Vec2 half_size, Color color) override;
    void draw_line_3d(Vec3 a, Vec3 b, Color color) override;

private:
    struct TextureInfo {
        Vec2 size;
    };
    std::vector<TextureInfo> textures_;      // id - 1
    std::vector<uint32_t> target_textures_;  // id - 1 -> texture id
    uint32_t materials_ = 0;
    std::vector<uint32_t> waiting_materials_;  // made to be built when first used
    std::map<uint32_t, MeshData> kept_;  // live kept meshes by handle
    uint32_t next_kept_ = 1;

    GfxCall& record(GfxOp op);
};

}  // namespace bm
