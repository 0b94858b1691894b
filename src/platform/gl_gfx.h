// gl_gfx: the drawing seam over OpenGL ES 2: textures, render targets, cameras, and the recorded
// frame that is not sent when it draws what the window shows; small shapes go through the shared
// streamed batch. Programs, geometry and the state cache each have a file of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <GLES2/gl2.h>

#include "gfx/batching_gfx.h"
#include "platform/gl_geometry.h"
#include "platform/gl_programs.h"
#include "platform/gl_state.h"

namespace bm {

class GlGfx : public BatchingGfx {
public:
    // Needs a current GL ES 2 context; `max_vertices`/`max_indices` bound one draw batch.
    GlGfx(uint32_t max_vertices, uint32_t max_indices);
    ~GlGfx() override;
    GlGfx(const GlGfx&) = delete;
    GlGfx& operator=(const GlGfx&) = delete;

    // The window layer tells the drawing layer the window's size before each frame.
    void set_window_size(Vec2 logical, Vec2 physical);
    // A frame begins: its streamed draws are matched with the last frame's, in their order.
    void start_frame();

    // A still frame that draws what the window already shows need not be drawn again. Between
    // begin_recorded_frame and finish_recorded_frame every call that draws is kept, not sent,
    // and a fingerprint of all of them is taken.
    void begin_recorded_frame();
    // Sends the kept calls and returns true (the frame is to be shown), unless they draw exactly
    // what the last shown frame drew and nothing was made, changed or freed meanwhile: then they
    // are dropped, and it returns false: the window goes on showing that frame.
    bool finish_recorded_frame();
    // What the window shows is no longer known (a frame drawn without recording, or the window
    // exposed or resized): the next recorded frame is sent whatever it draws.
    void forget_shown_frame();
    // The draws and clears this layer has issued to GL since it was made; a dropped frame's
    // kept calls never are.
    uint64_t sent_draws() const { return sent_draws_; }
    // flush() sends everything queued to GL; the window layer calls it before showing the frame.
    // The window's picture as drawn so far, rows top to bottom.
    Image read_window_pixels();
    // A render target's picture as drawn so far, rows top to bottom; empty for an unknown target.
    Image read_target_pixels(RenderTargetId target);

    // What reached GL since the last reset: for the benchmarks and the window checks.
    const GlCounts& gl_counts() const { return gl_.counts; }
    void reset_gl_counts() { gl_.counts = {}; }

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


    KeptMeshId upload_mesh(const MeshData& mesh) override;
    void draw_kept_mesh_range(KeptMeshId mesh, uint32_t first_index, uint32_t index_count) override;
    void update_mesh_indices(KeptMeshId mesh, std::span<const uint16_t> indices) override;
    void free_mesh(KeptMeshId mesh) override;

protected:
    void submit(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices, TextureId texture,
                BatchMode mode) override;

private:
    struct GlTexture {
        GLuint name = 0;
        uint32_t width = 0;
        uint32_t height = 0;
    };
    struct GlTarget {
        GLuint framebuffer = 0;
        GLuint depth = 0;
        uint32_t texture = 0;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    Vec2 logical_size_ = {1280.0f, 800.0f};
    Vec2 physical_size_ = {1280.0f, 800.0f};

    std::unordered_map<uint32_t, GlTexture> textures_;
    std::unordered_map<uint32_t, GlTarget> targets_;
    std::unordered_map<uint32_t, GlMaterial> materials_;
    std::unordered_map<uint32_t, GlKeptMesh> kept_;
    // What each texture was last updated with, by id: the same pixels again change nothing.
    std::unordered_map<uint32_t, Image> last_updates_;
    uint32_t next_kept_ = 1;
    uint32_t next_texture_ = 1;
    uint32_t next_target_ = 1;
    uint32_t next_material_ = 1;
    GLuint white_ = 0;
    GlPrograms programs_;
    GlMaterial default_material_;
    bool depth24_ = false;
    GlState gl_;
    GlStream stream_;

    // The drawing state a batch is drawn with.
    uint32_t material_ = 0;
    Mat4 projection_;
    uint32_t surface_ = 0;  // render target id, 0 = window
    bool camera_3d_ = false;

    // Everything a draw is drawn with, taken when it is asked for.
    struct DrawState {
        uint32_t material = 0;
        Mat4 projection;
        GlSurface surface;
        bool three_d = false;
    };

    // The recorded frame: the kept calls, whether any resource was made, changed or freed during
    // it, the fingerprint of its calls, and the last shown frame's (0: not known).
    bool recording_ = false;
    bool resources_changed_ = false;
    uint64_t fingerprint_ = 0;
    uint64_t shown_ = 0;
    std::vector<std::function<void()>> recorded_;
    uint64_t sent_draws_ = 0;

    GLuint texture_name(TextureId texture) const;
    GlSurface surface_of(uint32_t target) const;
    void set_projection(const Mat4& matrix, uint32_t target, bool three_d);
    DrawState draw_state() const;
    // Binds the surface and sets the program, its projection and texture, and the pipeline, each
    // only where it differs from what GL holds. False only when the driver could not build the
    // layer's own material.
    bool apply_draw_state(const DrawState& state, GLuint texture);
    // The one way a draw reaches GL: `count` indices from `first` on, out of these buffers.
    void draw_buffers(const DrawState& state, GLuint texture, GLuint vertices, GLuint indices, GLenum mode,
                      uint32_t first, size_t count);
    // Gives a material's own uniform these values, now or (while recording) at the frame's end.
    void set_uniform(MaterialId material, std::string_view name, std::span<const float> values, UniformType type);
    void upload_pixels(GLuint name, const Image& image);
    void set_filter(GLuint name, Filter filter);
    // Runs a call that draws or changes what later draws read, now or (while recording) at the
    // frame's end, in order.
    template <class Call>
    void send(Call&& call) {
        if (recording_) recorded_.emplace_back(std::forward<Call>(call));
        else call();
    }
    // Runs the kept calls and stops recording: the frame is sent.
    void send_recorded();
    // A resource changed during a recorded frame: it is sent.
    void note_change();
    void note(const void* data, size_t bytes);
    void note(uint64_t value);
    void note(const DrawState& state);
};

}  // namespace bm
