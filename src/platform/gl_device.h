// gl_device: the GL objects behind the drawing layer's handles, and the one place that calls GL
// for it: only the render thread, which holds the context, uses a GlDevice. Textures, targets,
// materials and kept meshes are known by the ids the drawing layer gave them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include <GLES2/gl2.h>

#include "base/result.h"
#include "gfx/gfx.h"
#include "platform/gl_geometry.h"
#include "platform/gl_parts.h"
#include "platform/gl_programs.h"
#include "platform/gl_state.h"

namespace bm {

// Everything a draw is drawn with, taken when the drawing layer is asked for it.
struct GlDrawState {
    uint32_t material = 0;  // 0 or an unknown id: the layer's own material
    Mat4 projection;
    uint32_t target = 0;  // render target id, 0 = the window
    GLsizei width = 0;    // the surface's size in pixels
    GLsizei height = 0;
    bool three_d = false;
};

class GlDevice {
public:
    // Needs a current GL ES 2 context, on the thread that then makes every call.
    GlDevice();
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    void make_texture(uint32_t id, const Image& image);
    void update_texture(uint32_t id, const Image& image);
    void set_texture_filter(uint32_t id, Filter filter);
    void free_texture(uint32_t id);
    // A target drawing into the texture `texture`, made just before it.
    void make_render_target(uint32_t id, uint32_t texture, uint32_t width, uint32_t height, DepthBuffer depth);
    void free_render_target(uint32_t id);

    // A material under `id`: linked now, unless it is built when first used. A failure keeps no
    // material and carries the compiler's or linker's message.
    Status make_material(uint32_t id, const MaterialDesc& desc);
    Status build_material(uint32_t id);
    void set_uniform(uint32_t material, std::string_view name, std::span<const float> values, UniformType type);

    void clear(const GlDrawState& state, Color color);
    // `count` indices out of a streamed slot, after giving it those of `lists` its place asks for
    // (none: it holds them already).
    void draw_stream(const GlDrawState& state, uint32_t texture, GLenum mode, const StreamPlace& place,
                     const MeshData* lists, size_t count);
    void upload_mesh(uint32_t id, const MeshData& mesh);
    void update_mesh_indices(uint32_t id, std::span<const uint16_t> indices);
    void draw_kept_mesh(const GlDrawState& state, uint32_t id, uint32_t first, uint32_t count);
    void free_mesh(uint32_t id);

    // A surface's picture as drawn so far, rows top to bottom (GL's bottom row first for the
    // window; targets are drawn upside down, so theirs reads in order).
    Image read_pixels(uint32_t target, uint32_t width, uint32_t height);
    // The driver's name for the renderer.
    std::string renderer() const;
    // The frame drawn so far, of `pixels` window pixels, is about to be shown.
    void end_frame(size_t pixels) { end_frame_parts(parts_, pixels); }
    // Whether a frame goes to the driver in parts (the context has fences).
    bool draws_in_parts() const { return parts_.fence_sync != nullptr; }

    // What reached GL since the last reset: draws and state changes by kind.
    GlCounts& counts() { return gl_.counts; }
    // The draws and clears sent since the device was made.
    uint64_t sent_draws() const { return sent_draws_; }

private:
    struct GlTarget {
        GLuint framebuffer = 0;
        GLuint depth = 0;
    };

    std::unordered_map<uint32_t, GLuint> textures_;
    std::unordered_map<uint32_t, GlTarget> targets_;
    std::unordered_map<uint32_t, GlMaterial> materials_;
    std::unordered_map<uint32_t, GlKeptMesh> kept_;
    GLuint white_ = 0;
    GlPrograms programs_;
    GlMaterial default_material_;
    bool depth24_ = false;
    GlState gl_;
    GlStream stream_;
    uint64_t sent_draws_ = 0;
    GlParts parts_;

    GLuint texture_name(uint32_t texture) const;
    GlSurface surface_of(const GlDrawState& state) const;
    // Binds the surface and sets the program, its projection and texture, and the pipeline, each
    // only where it differs from what GL holds. False when the material cannot be drawn with.
    bool apply_draw_state(const GlDrawState& state, GLuint texture);
    // The one way a draw reaches GL: `count` indices from `first` on, out of these buffers.
    void draw_buffers(const GlDrawState& state, GLuint texture, GLuint vertices, GLuint indices, GLenum mode,
                      uint32_t first, size_t count);
    void upload_pixels(GLuint name, const Image& image);
    void set_filter(GLuint name, Filter filter);
};

}  // namespace bm
