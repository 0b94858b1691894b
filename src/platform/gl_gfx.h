// gl_gfx: the drawing seam over OpenGL ES 2, on the main thread: handles, sizes and cameras, and
// the frame's calls, handed to the render thread (which alone calls GL) when the frame is done;
// the recorded frame that is not sent when it draws what the window shows. Small shapes go
// through the shared streamed batch; a streamed draw whose slot holds its lists already hands
// over none, others hand over the batch's own lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gfx/batching_gfx.h"
#include "platform/gl_device.h"
#include "platform/render_thread.h"

namespace bm {

class GlGfx : public BatchingGfx {
public:
    // Draws through `render`'s device; `max_vertices`/`max_indices` bound one draw batch.
    GlGfx(RenderThread& render, uint32_t max_vertices, uint32_t max_indices);
    ~GlGfx() override;
    GlGfx(const GlGfx&) = delete;
    GlGfx& operator=(const GlGfx&) = delete;

    // The window layer tells the drawing layer the window's size before each frame.
    void set_window_size(Vec2 logical, Vec2 physical);
    // A frame begins: its streamed draws are matched with the last frame's, in their order.
    void start_frame();
    // The frame's calls go to the render thread, which draws them and then, when `show`, has the
    // window show the picture. Returns once the frame before has been drawn and shown, without
    // waiting for this one: the next frame is made while this one is drawn.
    void end_frame(bool show);

    // A still frame that draws what the window already shows need not be drawn again. Between
    // begin_recorded_frame and finish_recorded_frame every call that draws is kept, not sent,
    // and a fingerprint of all of them is taken.
    void begin_recorded_frame();
    // Keeps the calls to be sent and returns true (the frame is to be shown), unless they draw
    // exactly what the last shown frame drew and nothing was made, changed or freed meanwhile:
    // then they are dropped, and it returns false: the window goes on showing that frame.
    bool finish_recorded_frame();
    // What the window shows is no longer known (a frame drawn without recording, or the window
    // exposed or resized): the next recorded frame is sent whatever it draws.
    void forget_shown_frame();

    // The calls below wait until the render thread has run every call made before them (those of
    // a recorded frame once it is sent).
    // The draws and clears this layer has issued to GL since it was made; a dropped frame's
    // kept calls never are.
    uint64_t sent_draws();
    // The window's picture as drawn so far, rows top to bottom.
    Image read_window_pixels();
    // A render target's picture as drawn so far, rows top to bottom; empty for an unknown target.
    Image read_target_pixels(RenderTargetId target);
    // What reached GL since the last reset: for the benchmarks and the window checks.
    GlCounts gl_counts();
    void reset_gl_counts();
    // The GL driver's name for its renderer.
    std::string renderer();
    // Whether a large frame goes to the driver in parts.
    bool draws_in_parts();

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

    // Making a texture or a material that is built at once, and building one, wait for the render
    // thread: what they are made from goes to GL before they return.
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
    void submit_batch(MeshData& batch, BatchMode mode) override;

private:
    struct Texture {
        uint32_t width = 0;
        uint32_t height = 0;
        // What it was last updated with: the same pixels again change nothing.
        std::shared_ptr<const Image> last_update;
    };
    struct Target {
        uint32_t texture = 0;
        uint32_t width = 0;
        uint32_t height = 0;
    };
    struct KeptMesh {
        uint32_t index_count = 0;
    };

    RenderThread& render_;
    Vec2 logical_size_ = {1280.0f, 800.0f};
    Vec2 physical_size_ = {1280.0f, 800.0f};

    std::unordered_map<uint32_t, Texture> textures_;
    std::unordered_map<uint32_t, Target> targets_;
    std::unordered_map<uint32_t, bool> materials_;  // whether it is known to be built
    std::unordered_map<uint32_t, KeptMesh> kept_;
    uint32_t next_kept_ = 1;
    uint32_t next_texture_ = 1;
    uint32_t next_target_ = 1;
    uint32_t next_material_ = 1;

    // The drawing state a batch is drawn with.
    uint32_t material_ = 0;
    Mat4 projection_;
    uint32_t surface_ = 0;  // render target id, 0 = window
    bool camera_3d_ = false;

    // The calls not yet handed over, and which streamed slot each draw goes to and what the
    // slots hold.
    GlWork work_;
    StreamPlan stream_;
    // Bytes of kept meshes copied for the render thread: in the work, and in the work in flight.
    size_t mesh_bytes_waiting_ = 0;
    size_t mesh_bytes_in_flight_ = 0;

    // The recorded frame (its calls are all the work holds): the streamed slots as they were
    // before it, the fingerprint of its calls, and the last shown frame's (0: not known).
    // Making, changing or freeing a resource ends the recording.
    bool recording_ = false;
    StreamPlan stream_before_;
    uint64_t fingerprint_ = 0;
    uint64_t shown_ = 0;

    GlDrawState draw_state() const;
    uint32_t known_texture(TextureId texture) const;
    void set_projection(const Mat4& matrix, uint32_t target, bool three_d);
    void set_uniform(MaterialId material, std::string_view name, std::span<const float> values, UniformType type);
    // A streamed draw of these lists. What its slot does not hold yet goes to the render thread:
    // the batch's own lists by swapping them out when `batch` is given, else a copy.
    void draw_streamed(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices, TextureId texture,
                       BatchMode mode, MeshData* batch);
    // A call for the render thread, run after every call before it.
    void send(GlCall call) { work_.calls.push_back(std::move(call)); }
    // Hands the calls so far to the render thread (none while a recorded frame is kept).
    void hand_over(bool show);
    // Runs `call` on the render thread after everything sent so far and waits for it.
    void wait_for(const std::function<void(GlDevice&)>& call);
    // Stops recording: the kept calls will be sent.
    void stop_recording();
    // A resource was made, changed or freed: a recorded frame stops recording and is shown.
    void note_change();
    void note(const void* data, size_t bytes);
    void note(uint64_t value);
    void note(const GlDrawState& state);
};

}  // namespace bm
