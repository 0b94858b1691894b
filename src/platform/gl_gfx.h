// gl_gfx: the drawing seam over OpenGL ES 2; small shapes go through the shared streamed batch.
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

namespace bm {

// GL calls of the drawing layer, by kind, and the bytes it uploaded into buffers.
struct GlCounts {
    uint64_t draws = 0;
    uint64_t framebuffer_binds = 0;
    uint64_t viewports = 0;
    uint64_t program_switches = 0;
    uint64_t matrix_uploads = 0;
    uint64_t uniform_uploads = 0;
    uint64_t texture_binds = 0;
    uint64_t buffer_binds = 0;
    uint64_t attribute_pointers = 0;
    uint64_t pipeline_changes = 0;
    uint64_t buffer_uploads = 0;
    uint64_t bytes_uploaded = 0;
    uint64_t programs_linked = 0;

    // Every call that changes state (all but draws and uploads).
    uint64_t state_changes() const {
        return framebuffer_binds + viewports + program_switches + matrix_uploads + uniform_uploads +
               texture_binds + buffer_binds + attribute_pointers + pipeline_changes;
    }
};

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
    const GlCounts& gl_counts() const { return counts_; }
    void reset_gl_counts() { counts_ = {}; }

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
    // A linked program and the projection it was last given (Model is the identity and Texture
    // unit 0 for good, set once when it is linked).
    struct GlProgram {
        GLuint name = 0;
        GLint projection = -1;
        bool projection_known = false;
        Mat4 projection_value;
    };
    // A uniform of a material's own and the value its program holds.
    struct GlUniform {
        std::string name;
        GLint location = -1;
        std::vector<float> sent;  // empty: not known
        UniformType type = UniformType::Float;
        bool waiting = false;  // given before the program was linked: sent when it is
    };
    struct GlMaterial {
        // The texts are kept until the program is linked: at once, or when first used.
        std::string vertex;
        std::string fragment;
        bool linked = false;
        bool failed = false;
        GlProgram program;
        PipelineState pipeline;
        std::vector<GlUniform> uniforms;
        // The same texts with the texture read as white, for draws that give no texture: a
        // software renderer pays for a read of the 1 x 1 white texture like any other. Only for
        // materials without uniforms of their own that read their texture one way; linked when
        // first needed.
        bool plain_possible = false;
        bool plain_tried = false;
        GlProgram plain;
    };

    // A kept mesh in buffers of its own, written once.
    struct GlKeptMesh {
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei index_count = 0;
        TextureId texture;
    };

    // Streamed geometry kept in GL buffers from one frame to the next: a batch that draws what
    // the same batch of the last frame drew (a still scene, the parts of one that do not move)
    // is drawn from its buffers without being uploaded again.
    // What they hold is known by its length and a hash of its bytes, so no copy is kept.
    struct StreamList {
        size_t bytes = 0;
        uint64_t hash = 0;
        bool operator==(const StreamList&) const = default;
    };
    struct StreamSlot {
        GLuint vertices = 0;
        GLuint indices = 0;
        StreamList vertex_list;
        StreamList index_list;
    };

    // What GL was last told, so that what would change nothing is not sent.
    static constexpr GLuint unknown_name = 0xffffffffu;
    struct GlBound {
        GLuint framebuffer = unknown_name;
        GLsizei width = -1;
        GLsizei height = -1;
        GLuint program = unknown_name;
        GLuint texture = unknown_name;
        GLuint array_buffer = unknown_name;
        GLuint element_buffer = unknown_name;
        GLuint pointed = unknown_name;  // the array buffer the attribute pointers read
        int depth_test = -1;
        GLenum depth_func = 0;
        int depth_mask = -1;
        int blend = -1;
        int colour_mask = -1;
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
    GlMaterial default_material_;
    bool depth24_ = false;
    GlBound bound_;
    GlCounts counts_;
    std::vector<StreamSlot> stream_;  // by the streamed draw's place in the frame
    size_t stream_next_ = 0;

    // The drawing state a batch is drawn with.
    uint32_t material_ = 0;
    Mat4 projection_;
    uint32_t surface_ = 0;  // render target id, 0 = window
    bool camera_3d_ = false;

    // Where a draw lands: a framebuffer (0 = the window's) and its size.
    struct Surface {
        GLuint framebuffer = 0;
        GLsizei width = 0;
        GLsizei height = 0;
    };
    // Everything a draw is drawn with, taken when it is asked for.
    struct DrawState {
        uint32_t material = 0;
        Mat4 projection;
        Surface surface;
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
    Surface surface_of(uint32_t target) const;
    void bind_surface(const Surface& surface);
    void set_projection(const Mat4& matrix, uint32_t target, bool three_d);
    DrawState draw_state() const;
    // Binds the surface and sets the program, its projection and texture, and the pipeline, each
    // only where it differs from what GL holds. False when the material cannot be drawn with.
    bool apply_draw_state(const DrawState& state, GLuint texture);
    // Links the material's program now if it waits for its first use; false when it cannot be.
    bool link_material(GlMaterial& m);
    Status link_now(GlMaterial& m);
    // The material's twin for untextured draws, linked on first need; null when it has none.
    GlProgram* plain_program(GlMaterial& m);
    // Sets a uniform of a material's own unless its program already holds the value.
    void send_uniform(GlMaterial& m, size_t uniform, const float* values, size_t count, UniformType type);
    // Gives the current program a uniform's value.
    void upload_uniform(GLint location, const std::vector<float>& values, UniformType type);
    GlUniform* find_uniform(GlMaterial& m, std::string_view name, size_t& index);
    // State setters that skip what GL already holds.
    void bind_framebuffer(GLuint framebuffer);
    void use_program(GLuint program);
    void bind_texture(GLuint texture);
    void bind_array_buffer(GLuint buffer);
    void bind_element_buffer(GLuint buffer);
    void set_pipeline(const PipelineState& pipe);
    // Points the vertex attributes into the bound vertex buffer, unless they point there already.
    void point_attributes();
    // A deleted name may come back for a new object: what is bound under it is no longer known.
    void forget_name(GLuint name);
    // A list's length and the hash of its bytes.
    static StreamList stream_list(const void* data, size_t bytes);
    // The next streamed draw's slot, its buffers given these lists unless they hold them already.
    // Past the kept slots every draw shares the last one.
    size_t fill_stream_slot(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices,
                            StreamList vertex_list, StreamList index_list);
    // Whether a slot of its own holds the next streamed draw's lists until the frame is sent.
    bool next_stream_slot_kept() const;
    // Draws `index_count` indices from a slot's buffers.
    void draw_stream_slot(const DrawState& state, size_t slot, size_t index_count, GLuint texture, GLenum mode);
    // New contents for the bound stream buffer of `target`.
    void upload_stream(GLenum target, const void* data, size_t bytes);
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
