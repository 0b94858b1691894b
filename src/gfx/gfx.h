// gfx: the drawing seam. Everything that draws talks to a Gfx&; the window layer implements it
// with OpenGL ES 2, tests with RecordingGfx.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "gfx/camera.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "gfx/mesh.h"

namespace bm {

// A mesh kept by the drawing layer between frames; 0 is none.
struct KeptMeshId {
    uint32_t id = 0;
};

// Material handle; 0 is the default material (vertex colour x texture, alpha blended).
struct MaterialId {
    uint32_t id = 0;
};

enum class Filter : uint8_t { Nearest, Linear };
enum class DepthBuffer : uint8_t { None, Depth24 };

enum class UniformType : uint8_t { Float, Vec2, Vec4Array };

// A uniform that a material's shaders declare beyond Model, Projection and Texture.
struct UniformDecl {
    std::string name;
    UniformType type = UniformType::Float;
    uint32_t count = 1;  // array length for Vec4Array
};

// Fixed per material. A depth test, when on, passes less-or-equal (only equal with
// `depth_equal`); blending, when on, is source x source alpha + destination x (1 - source
// alpha). Without `colour_write` only the depth is written. No culling.
struct PipelineState {
    bool depth_test = false;
    bool depth_write = false;
    bool blend = false;
    bool depth_equal = false;
    bool colour_write = true;
};

// GLSL ES 1.00 texts with the attributes position (vec3), texcoord (vec2), color0 (vec4,
// 0..255) and normal (vec4), and the uniforms Model, Projection (mat4) and Texture (sampler2D).
struct MaterialDesc {
    std::string vertex;
    std::string fragment;
    std::vector<UniformDecl> uniforms;
    PipelineState pipeline;
    // Compiled when first drawn with, or by build_material, not when made: copies of a material
    // that is built at once, which a screen may never need. A layer that cannot build one at a
    // draw leaves out that draw and says so once.
    bool built_when_first_used = false;
};

// A textured quad. The source rectangle is in texture pixels (empty: the whole texture);
// the destination size is in camera units (zero: the source size). Rotation is in radians
// about the destination's centre.
struct TextureDraw {
    Rect source;
    Vec2 size;
    Color tint = white_color;
    bool flip_y = false;
    float rotation = 0.0f;
};

class Gfx {
public:
    virtual ~Gfx() = default;

    // The window's drawable size in physical pixels, and physical pixels per logical pixel.
    virtual Vec2 screen_size() const = 0;
    virtual float dpi_scale() const = 0;

    // Textures: nearest filtering, clamped edges, no mipmaps, any size.
    virtual TextureId make_texture(const Image& image) = 0;
    virtual void update_texture(TextureId texture, const Image& image) = 0;
    virtual void set_texture_filter(TextureId texture, Filter filter) = 0;
    // In pixels; (1, 1) for texture 0 (plain white) and for unknown textures.
    virtual Vec2 texture_size(TextureId texture) const = 0;
    virtual void free_texture(TextureId texture) = 0;

    // Off-screen colour targets; their texture reads top row first, like an Image.
    virtual RenderTargetId make_render_target(uint32_t width, uint32_t height, DepthBuffer depth) = 0;
    virtual TextureId render_target_texture(RenderTargetId target) const = 0;
    virtual void free_render_target(RenderTargetId target) = 0;

    // A failure carries the shader compiler's or linker's message.
    virtual Result<MaterialId> make_material(const MaterialDesc& desc) = 0;
    // Compiles and links a material made to be built when first used, now, so that no later draw
    // waits for it; a material that failed to build fails again with the same message. Nothing
    // to do for others and for an unknown material.
    virtual Status build_material(MaterialId material) = 0;
    virtual void use_material(MaterialId material) = 0;
    virtual void set_uniform_float(MaterialId material, std::string_view name, float value) = 0;
    virtual void set_uniform_vec2(MaterialId material, std::string_view name, Vec2 value) = 0;
    virtual void set_uniform_vec4_array(MaterialId material, std::string_view name,
                                        std::span<const Vec4> values) = 0;

    // Cameras choose the surface (the window or a render target) and the projection.
    // The default camera maps logical window pixels onto the window.
    virtual void set_camera_2d(const Camera2D& camera) = 0;
    virtual void set_camera_3d(const Camera3D& camera) = 0;
    virtual void set_default_camera() = 0;
    // Clears the current surface's colour and, where it has one, its depth.
    virtual void clear(Color color) = 0;

    virtual void draw_texture(TextureId texture, Vec2 position, const TextureDraw& params) = 0;
    virtual void draw_rect(Rect rect, Color color) = 0;
    virtual void draw_rect_lines(Rect rect, float thickness, Color color) = 0;
    virtual void draw_line(Vec2 a, Vec2 b, float thickness, Color color) = 0;
    virtual void draw_triangle(Vec2 a, Vec2 b, Vec2 c, Color color) = 0;
    virtual void draw_circle(Vec2 centre, float radius, Color color) = 0;

    // Meshes of at most max_mesh_vertices vertices, with their texture (none: plain white).
    virtual void draw_mesh(const MeshData& mesh) = 0;
    // A small mesh held in the caller's own lists (immediate shapes build theirs on the stack).
    // Draws exactly like draw_mesh; layers that batch append it without copying into a MeshData.
    virtual void draw_triangles(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices,
                                TextureId texture) {
        MeshData mesh;
        mesh.vertices.assign(vertices.begin(), vertices.end());
        mesh.indices.assign(indices.begin(), indices.end());
        mesh.texture = texture;
        draw_mesh(mesh);
    }

    // Kept meshes: uploaded once with their texture, drawn by handle with the current material
    // and camera, freed by their owner. Any size up to max_mesh_vertices vertices, beyond the draw
    // batch; the caller may drop its copy after the upload. An empty mesh, or one above that
    // size, gives handle 0, which draws nothing. Freeing handle 0 or a freed handle does nothing.
    virtual KeptMeshId upload_mesh(const MeshData& mesh) = 0;
    // Draws the indices first_index .. first_index + index_count - 1 of a kept mesh, as far as it
    // has them, three to a triangle: pieces kept in one mesh are drawn apart.
    virtual void draw_kept_mesh_range(KeptMeshId mesh, uint32_t first_index, uint32_t index_count) = 0;
    // Gives a kept mesh a new list of indices into its vertices, which stay: its triangles drawn
    // in another order or grouping. Nothing for handle 0 or a freed handle.
    virtual void update_mesh_indices(KeptMeshId mesh, std::span<const uint16_t> indices) = 0;
    void draw_kept_mesh(KeptMeshId mesh) { draw_kept_mesh_range(mesh, 0, UINT32_MAX); }
    virtual void free_mesh(KeptMeshId mesh) = 0;
    virtual void draw_box(Vec3 centre, Vec3 size, Color color) = 0;
    virtual void draw_sphere(Vec3 centre, float radius, Color color) = 0;
    virtual void draw_plane(Vec3 centre, Vec2 half_size, Color color) = 0;
    virtual void draw_line_3d(Vec3 a, Vec3 b, Color color) = 0;
};

// The draw batch limits of the window layer.
constexpr uint32_t batch_max_vertices = 40000;
constexpr uint32_t batch_max_indices = 60000;

}  // namespace bm
