// gl_gfx: the drawing seam over OpenGL ES 2 on the main thread: handles, cameras, the frame's
// calls for the render thread, and the recorded frame.
#include "platform/gl_gfx.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "base/numeric.h"

namespace bm {

GlGfx::GlGfx(RenderThread& render, uint32_t max_vertices, uint32_t max_indices)
    : BatchingGfx(max_vertices, max_indices), render_(render) {
    // The window's size may not be known yet here; the default camera takes whatever logical size
    // is held now and is not worked out again by itself.
    set_default_camera();
}

GlGfx::~GlGfx() {
    // What was drawn last is still drawn; the objects themselves go with the device.
    flush();
    // hand_over sends nothing while a frame is recorded, so the recording has to end first or the
    // last calls would stay behind.
    stop_recording();
    hand_over(false);
}

// Only the sizes change: draw_state reads the physical one at each draw, but a projection made
// from the old logical size stays until a camera is set again.
void GlGfx::set_window_size(Vec2 logical, Vec2 physical) {
    logical_size_ = logical;
    physical_size_ = physical;
}

// Only the place in the frame goes back to the first slot. What the slots hold stays known, which
// is how an unchanged draw is found to need no sending.
void GlGfx::start_frame() { start_stream_frame(stream_); }

// The flush comes first so that the last batch is among the calls, and the recording ends so that
// hand_over does not hold them back. With show set the work goes even when it has no calls.
void GlGfx::end_frame(bool show) {
    flush();
    stop_recording();
    hand_over(show);
}

// Swaps the collected calls for the work sent before them. Nothing goes while a frame is recorded,
// since it may yet be dropped, nor when there is neither a call nor a frame to show.
void GlGfx::hand_over(bool show) {
    if (recording_ || (work_.calls.empty() && !show)) return;
    work_.show = show;
    // The work that comes back has been drawn: its lists are freed, its room for calls kept.
    GlWork back = render_.send(std::move(work_));
    // The earlier work has come back drawn, so its mesh copies no longer count; those waiting
    // until now are the ones under way.
    mesh_bytes_in_flight_ = mesh_bytes_waiting_;
    mesh_bytes_waiting_ = 0;
    back.lists.clear();
    back.calls.clear();
    back.show = false;
    // Sending moved the contents out of work_. The emptied work takes its place, and list numbers
    // start from 0 again, matching the calls that will name them.
    work_ = std::move(back);
}

// Runs a call on the render thread after what was collected before it, and returns once it has
// run, so callers may capture their locals by reference. During a recording hand_over sends
// nothing and the call would overtake the recorded ones: whoever depends on those stops the
// recording first.
void GlGfx::wait_for(const std::function<void(GlDevice&)>& call) {
    hand_over(false);
    render_.run(call);
    mesh_bytes_in_flight_ = 0;
}

// From here the calls are held back and their content is hashed, until finish_recorded_frame
// decides whether they are worth sending. The stream plan is copied after the flush, so that the
// copy includes the last batch of what came before: place_stream_draw marks lists as held as soon
// as a draw is made, and a dropped frame never delivers them.
void GlGfx::begin_recorded_frame() {
    flush();
    // What came before is not part of the recorded frame: it goes now.
    hand_over(false);
    recording_ = true;
    stream_before_ = stream_;
    fingerprint_ = 0xcbf29ce484222325ull;
}

// True when the frame is to be shown; its calls then stay in work_ for the next hand_over. False
// when its fingerprint equals that of the frame last shown, and then nothing of it is sent. The
// flush must come before the comparison, or the last batch would be missing from the fingerprint.
bool GlGfx::finish_recorded_frame() {
    flush();
    if (!recording_) {
        // Sent part-way (a picture was read back): shown, and its fingerprint is incomplete.
        shown_ = 0;
        return true;
    }
    recording_ = false;
    // Zero stands for no frame to compare with, so the first frame, and one after
    // forget_shown_frame, is shown.
    const bool same = shown_ != 0 && fingerprint_ == shown_;
    if (same) {
        // Dropped: the streamed slots keep what they held before it.
        work_.calls.clear();
        work_.lists.clear();
        stream_ = stream_before_;
        return false;
    }
    shown_ = fingerprint_;
    return true;
}

void GlGfx::forget_shown_frame() { shown_ = 0; }

void GlGfx::stop_recording() { recording_ = false; }

void GlGfx::note_change() {
    // A frame that makes, changes or frees a resource is shown whatever it draws, and the calls
    // that follow (a wait for the render thread among them) must find what came before sent.
    stop_recording();
}

// Both terms use the old fingerprint, so the order of the values counts as well as the values. The
// shift brings high bits back down, which a multiplication alone only carries upwards.
void GlGfx::note(uint64_t value) { fingerprint_ = (fingerprint_ ^ value) * 0x100000001b3ull + (fingerprint_ >> 29); }

// Takes eight bytes at a time, then the rest padded with zeros and marked with its length. Ten
// bytes give one full word and one holding two bytes and the number 2, so a tail that ends in a
// zero byte differs from one that stops before it. An empty list still adds one word.
void GlGfx::note(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t word = 0;
    for (; bytes >= 8; bytes -= 8, p += 8) {
        std::memcpy(&word, p, 8);
        note(word);
    }
    word = 0;
    std::memcpy(&word, p, bytes);
    note(word ^ (uint64_t{bytes} << 56));
}

// Hashed field by field, not as one block of memory: the bool at the end is followed by padding
// bytes with no fixed value, which could make equal states look different.
void GlGfx::note(const GlDrawState& state) {
    note(uint64_t{state.material});
    note(state.projection.m.data(), state.projection.m.size() * sizeof(float));
    note(uint64_t{state.target});
    // Both sizes share one word: 800 by 600 gives 800 in the upper half and 600 in the lower.
    // Going through uint32_t first keeps a negative value from spreading over the other half.
    note((static_cast<uint64_t>(static_cast<uint32_t>(state.width)) << 32) | static_cast<uint32_t>(state.height));
    note(uint64_t{state.three_d});
}

// The calls waiting here are handed over first, so they are counted too, except those of a frame
// still being recorded.
uint64_t GlGfx::sent_draws() {
    uint64_t draws = 0;
    wait_for([&draws](GlDevice& device) { draws = device.sent_draws(); });
    return draws;
}

GlCounts GlGfx::gl_counts() {
    GlCounts counts;
    wait_for([&counts](GlDevice& device) { counts = device.counts(); });
    return counts;
}

void GlGfx::reset_gl_counts() {
    wait_for([](GlDevice& device) { device.counts() = {}; });
}

std::string GlGfx::renderer() {
    std::string name;
    wait_for([&name](GlDevice& device) { name = device.renderer(); });
    return name;
}

bool GlGfx::draws_in_parts() {
    bool parts = false;
    wait_for([&parts](GlDevice& device) { parts = device.draws_in_parts(); });
    return parts;
}

Vec2 GlGfx::screen_size() const { return physical_size_; }

// Physical pixels for each logical unit, from the widths alone: 1600 over 800 gives 2. It is 1
// while the logical width is not positive, which avoids dividing by zero.
float GlGfx::dpi_scale() const {
    if (logical_size_.x <= 0.0f) return 1.0f;
    return physical_size_.x / logical_size_.x;
}

// Zero for an id that is not in the table, whether it was freed or never made.
uint32_t GlGfx::known_texture(TextureId texture) const { return textures_.count(texture.id) != 0 ? texture.id : 0; }

TextureId GlGfx::make_texture(const Image& image) {
    flush();
    note_change();
    const uint32_t id = next_texture_++;
    // With no last update to compare with, the first update_texture goes through even if it brings
    // the same pixels.
    textures_[id] = {image.width, image.height, nullptr};
    // Textures are made at start-up and when a match starts: the pixels go to GL straight from
    // the caller's image rather than through a copy.
    wait_for([id, &image](GlDevice& device) { device.make_texture(id, image); });
    return {id};
}

void GlGfx::update_texture(TextureId texture, const Image& image) {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return;
    // A picture refreshed with what it already holds (a map that did not change) is no change.
    Texture& t = it->second;
    const Image* last = t.last_update.get();
    if (last != nullptr && last->width == image.width && last->height == image.height &&
        last->pixels == image.pixels && t.width == image.width && t.height == image.height)
        return;
    // The one copy is kept to compare with and is what the render thread uploads.
    t.last_update = std::make_shared<const Image>(image);
    // Draws batched so far were made with the old pixels, so they go ahead of the upload.
    flush();
    note_change();
    t.width = image.width;
    t.height = image.height;
    // The call shares the constant image with the table. A later update puts a new image in the
    // table and leaves the one on its way as it is.
    send([id = texture.id, pixels = t.last_update](GlDevice& device, const std::vector<MeshData>&) {
        device.update_texture(id, *pixels);
    });
}

void GlGfx::set_texture_filter(TextureId texture, Filter filter) {
    if (textures_.count(texture.id) == 0) return;
    flush();
    note_change();
    send([id = texture.id, filter](GlDevice& device, const std::vector<MeshData>&) {
        device.set_texture_filter(id, filter);
    });
}

// An unknown texture counts as 1 by 1, so a caller that divides by the size does not divide by
// zero.
Vec2 GlGfx::texture_size(TextureId texture) const {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return {1.0f, 1.0f};
    return {static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
}

void GlGfx::free_texture(TextureId texture) {
    if (textures_.erase(texture.id) == 0) return;
    flush();
    note_change();
    send([id = texture.id](GlDevice& device, const std::vector<MeshData>&) { device.free_texture(id); });
}

RenderTargetId GlGfx::make_render_target(uint32_t width, uint32_t height, DepthBuffer depth) {
    flush();
    note_change();
    // A side of zero becomes one pixel.
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    // The target's texture holds no pixels yet: nothing to wait for.
    Image blank;
    blank.width = static_cast<uint16_t>(std::min(width, 65535u));
    blank.height = static_cast<uint16_t>(std::min(height, 65535u));
    const uint32_t texture = next_texture_++;
    textures_[texture] = {blank.width, blank.height, nullptr};
    const uint32_t id = next_target_++;
    targets_[id] = {texture, width, height};
    // One call makes both, the texture first, because the target is attached to it.
    send([id, texture, blank, width, height, depth](GlDevice& device, const std::vector<MeshData>&) {
        device.make_texture(texture, blank);
        device.make_render_target(id, texture, width, height, depth);
    });
    return {id};
}

TextureId GlGfx::render_target_texture(RenderTargetId target) const {
    auto it = targets_.find(target.id);
    return it == targets_.end() ? TextureId{} : TextureId{it->second.texture};
}

void GlGfx::free_render_target(RenderTargetId target) {
    auto it = targets_.find(target.id);
    if (it == targets_.end()) return;
    flush();
    note_change();
    // Kept before the erase, which ends the life of the entry the iterator points to.
    const uint32_t texture = it->second.texture;
    targets_.erase(it);
    send([id = target.id](GlDevice& device, const std::vector<MeshData>&) { device.free_render_target(id); });
    free_texture({texture});
    // Otherwise later draws would still name the freed target, with its flipped projection but the
    // window's size.
    if (surface_ == target.id) set_default_camera();
}

// Builds a material ahead of its first use. An unknown or already built one counts as success.
// After a failure the entry stays unbuilt, so another call asks the device again.
Status GlGfx::build_material(MaterialId material) {
    auto it = materials_.find(material.id);
    if (it == materials_.end() || it->second) return ok_status();
    flush();
    note_change();
    Status built = ok_status();
    wait_for([&built, id = material.id](GlDevice& device) { built = device.build_material(id); });
    it->second = static_cast<bool>(built);
    return built;
}

Result<MaterialId> GlGfx::make_material(const MaterialDesc& desc) {
    flush();
    note_change();
    const uint32_t id = next_material_;
    if (desc.built_when_first_used) {
        send([id, desc](GlDevice& device, const std::vector<MeshData>&) { (void)device.make_material(id, desc); });
    } else {
        // Built now, so that its failure is known: the caller stops on it.
        Status made = ok_status();
        wait_for([&made, id, &desc](GlDevice& device) { made = device.make_material(id, desc); });
        if (!made) return made.take_error();
    }
    // The number is used up only now: a material that failed to build returned above, and the next
    // one made takes the same id.
    ++next_material_;
    materials_[id] = !desc.built_when_first_used;
    return MaterialId{id};
}

// The batch is flushed before the change because draw_state reads the material only when the batch
// is submitted. An unknown id falls back to 0, the layer's own material.
void GlGfx::use_material(MaterialId material) {
    if (material.id == material_) return;
    flush();
    material_ = materials_.count(material.id) != 0 ? material.id : 0;
}

// A uniform goes into the fingerprint instead of ending the recording as note_change would, so a
// frame that sets the same values again can still be found equal to the last. The flush lets draws
// already batched keep the old value.
void GlGfx::set_uniform(MaterialId material, std::string_view name, std::span<const float> values,
                        UniformType type) {
    if (materials_.count(material.id) == 0 || values.empty()) return;
    flush();
    // Each kind of call notes its own tag first, so that, say, a clear and a draw with like
    // operands do not feed the fingerprint the same words.
    note(0x756600u + static_cast<uint64_t>(type));
    note(uint64_t{material.id});
    note(name.data(), name.size());
    note(values.data(), values.size_bytes());
    // The name and values are copied, since the caller's views may be gone by the time the render
    // thread runs this.
    send([id = material.id, name = std::string(name), type, kept = std::vector<float>(values.begin(), values.end())](
             GlDevice& device, const std::vector<MeshData>&) { device.set_uniform(id, name, kept, type); });
}

void GlGfx::set_uniform_float(MaterialId material, std::string_view name, float value) {
    set_uniform(material, name, std::span<const float>(&value, 1), UniformType::Float);
}

void GlGfx::set_uniform_vec2(MaterialId material, std::string_view name, Vec2 value) {
    const float both[2] = {value.x, value.y};
    set_uniform(material, name, both, UniformType::Vec2);
}

void GlGfx::set_uniform_vec4_array(MaterialId material, std::string_view name, std::span<const Vec4> values) {
    static_assert(sizeof(Vec4) == 4 * sizeof(float));
    // The vectors are read as one run of floats, three of them as 12, which the size check above
    // makes possible.
    set_uniform(material, name, std::span<const float>(reinterpret_cast<const float*>(values.data()), values.size() * 4),
                UniformType::Vec4Array);
}

// Changes the camera for what is drawn next; the flush sends the batch with the old one first. A
// target that is not known means the window.
void GlGfx::set_projection(const Mat4& matrix, uint32_t target, bool three_d) {
    flush();
    surface_ = targets_.count(target) != 0 ? target : 0;
    projection_ = matrix;
    // Targets are drawn upside down in GL terms, so that their texture's first row is the
    // picture's top row, as in an Image.
    if (surface_ != 0) {
        Mat4 flip;
        // The second diagonal element turns the sign of y, so a height of 0.5 lands at -0.5. This
        // also reverses the winding of triangles.
        flip.m[5] = -1.0f;
        projection_ = mat4_mul(flip, matrix);
    }
    camera_3d_ = three_d;
}

void GlGfx::set_camera_2d(const Camera2D& camera) {
    set_projection(camera_2d_matrix(camera), camera.target.id, false);
}

void GlGfx::set_camera_3d(const Camera3D& camera) {
    set_projection(camera_3d_matrix(camera), camera.target_surface.id, true);
}

void GlGfx::set_default_camera() {
    set_camera_2d({{0.0f, 0.0f, logical_size_.x, logical_size_.y}, {}});
}

// Copied by value into each call, because the call runs later on the render thread, when the
// camera, material or window size here may already have changed.
GlDrawState GlGfx::draw_state() const {
    GlDrawState state;
    state.material = material_;
    state.projection = projection_;
    state.target = surface_;
    state.three_d = camera_3d_;
    auto it = targets_.find(surface_);
    if (it == targets_.end()) {
        state.width = to_i32(physical_size_.x);
        state.height = to_i32(physical_size_.y);
    } else {
        state.width = static_cast<GLsizei>(it->second.width);
        state.height = static_cast<GLsizei>(it->second.height);
    }
    return state;
}

void GlGfx::clear(Color color) {
    flush();
    const GlDrawState state = draw_state();
    note(0x636c72u);
    note(&color, sizeof color);
    note(uint64_t{state.target});
    send([state, color](GlDevice& device, const std::vector<MeshData>&) { device.clear(state, color); });
}

void GlGfx::submit(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices, TextureId texture,
                   BatchMode mode) {
    draw_streamed(vertices, indices, texture, mode, nullptr);
}

// The batch itself is passed along so that its lists can be taken over without copying them.
void GlGfx::submit_batch(MeshData& batch, BatchMode mode) {
    draw_streamed(batch.vertices, batch.indices, batch.texture, mode, &batch);
}

// Hashes the lists, finds their slot in the plan and queues the draw; the lists travel along only
// when the slot lacks one of them. A still draw thus costs the hashing but no copy or upload.
void GlGfx::draw_streamed(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices,
                          TextureId texture, BatchMode mode, MeshData* batch) {
    const StreamList vertex_list = stream_list(vertices.data(), vertices.size_bytes());
    const StreamList index_list = stream_list(indices.data(), indices.size_bytes());
    const StreamPlace place = place_stream_draw(stream_, vertex_list, index_list);
    const GlDrawState state = draw_state();
    const uint32_t known = known_texture(texture);
    const GLenum gl_mode = mode == BatchMode::Lines ? GL_LINES : GL_TRIANGLES;
    // Taken before the swap below, which empties the batch.
    const size_t count = indices.size();
    if (recording_) {
        note(0x647277u);
        note(state);
        note(uint64_t{known} << 32 | gl_mode);
        note(vertex_list.hash ^ vertex_list.bytes);
        note(index_list.hash ^ index_list.bytes);
    }
    constexpr size_t no_list = static_cast<size_t>(-1);
    size_t list = no_list;
    // Both lists go along even if only one changed; the marks in place decide which is uploaded.
    // With new vertices and the same indices, only the vertex buffer is written.
    if (place.sends()) {
        MeshData lists;
        if (batch != nullptr) {
            // The batch goes on in new lists with room for as much as it held, taken at once.
            lists.vertices.reserve(batch->vertices.size());
            lists.indices.reserve(batch->indices.size());
            std::swap(lists.vertices, batch->vertices);
            std::swap(lists.indices, batch->indices);
        } else {
            // The caller's own lists (too big for the batch) are gone once it returns.
            lists.vertices.assign(vertices.begin(), vertices.end());
            lists.indices.assign(indices.begin(), indices.end());
        }
        // A number and not a pointer, since the vector may move its elements as later draws add to
        // it. It counts within the current work, so nothing may hand that work over between here
        // and the send below.
        list = work_.lists.size();
        work_.lists.push_back(std::move(lists));
    }
    send([state, known, gl_mode, place, list, count](GlDevice& device, const std::vector<MeshData>& lists) {
        device.draw_stream(state, known, gl_mode, place, list == no_list ? nullptr : &lists[list], count);
    });
}

KeptMeshId GlGfx::upload_mesh(const MeshData& mesh) {
    if (mesh.vertices.empty() || mesh.indices.empty() || mesh.vertices.size() > max_mesh_vertices) return {};
    flush();
    note_change();
    const uint32_t id = next_kept_++;
    kept_[id] = {static_cast<uint32_t>(mesh.indices.size())};
    // The caller may drop its mesh at once: a copy goes to the render thread, which frees it once
    // sent. Many at once (the meshes of a whole view, built as a match starts) go about 1 MB at a
    // time, so that the copies do not add up.
    constexpr size_t copies_at_most = 1u << 20;
    const size_t bytes = mesh.vertices.size() * sizeof(MeshVertex) + mesh.indices.size() * sizeof(uint16_t);
    // With 300 KB waiting, 500 KB under way and 400 KB to come, 1200 KB would pass the limit of
    // 1024 KB, so this waits until the first two are uploaded and both counts are zero. A single
    // mesh above the limit still goes, after such a wait.
    if (mesh_bytes_waiting_ + mesh_bytes_in_flight_ + bytes > copies_at_most) wait_for([](GlDevice&) {});
    mesh_bytes_waiting_ += bytes;
    send([id, copy = std::make_shared<MeshData>(mesh)](GlDevice& device, const std::vector<MeshData>&) mutable {
        device.upload_mesh(id, *copy);
        // Frees the copy right after the upload; the finished call itself lives on until its work
        // comes back and is cleared.
        copy.reset();
    });
    return {id};
}

// The new count holds at once for later ranges, while draws made earlier are ahead of this call
// and keep the old indices. The vertices stay, so the new indices must fit them; an empty list
// leaves a mesh that draws nothing.
void GlGfx::update_mesh_indices(KeptMeshId mesh, std::span<const uint16_t> indices) {
    auto it = kept_.find(mesh.id);
    if (it == kept_.end()) return;
    flush();
    note_change();
    it->second.index_count = static_cast<uint32_t>(indices.size());
    send([id = mesh.id, kept = std::vector<uint16_t>(indices.begin(), indices.end())](
             GlDevice& device, const std::vector<MeshData>&) { device.update_mesh_indices(id, kept); });
}

// Cuts the range to the mesh and to whole triangles. Of 30 indices, 10 from 24 on become the 6
// that are left, and 10 from 0 on become 9. Limiting the start first keeps the subtraction from
// wrapping: a start of 40 becomes 30 and leaves nothing. The start is not rounded, so it should be
// the first index of a triangle.
void GlGfx::draw_kept_mesh_range(KeptMeshId mesh, uint32_t first_index, uint32_t index_count) {
    auto it = kept_.find(mesh.id);
    if (it == kept_.end()) return;
    const uint32_t all = it->second.index_count;
    const uint32_t first = std::min(first_index, all);
    const uint32_t count = std::min(index_count, all - first) / 3 * 3;
    if (count == 0) return;
    flush();
    const GlDrawState state = draw_state();
    note(0x6b6570u);
    note(state);
    note(uint64_t{mesh.id});
    note(uint64_t{count});
    note(first);
    send([state, id = mesh.id, first, count](GlDevice& device, const std::vector<MeshData>&) {
        device.draw_kept_mesh(state, id, first, count);
    });
    count_draw(0);
}

// Draws of the mesh made earlier stand ahead of this call, so its buffers go only after them.
void GlGfx::free_mesh(KeptMeshId mesh) {
    if (kept_.erase(mesh.id) == 0) return;
    flush();
    note_change();
    send([id = mesh.id](GlDevice& device, const std::vector<MeshData>&) { device.free_mesh(id); });
}

// The recording ends first, or the frame's calls would be held back and missing from the picture.
// finish_recorded_frame then has that frame shown.
Image GlGfx::read_window_pixels() {
    flush();
    stop_recording();
    Image image;
    const uint32_t width = to_u32(physical_size_.x);
    const uint32_t height = to_u32(physical_size_.y);
    wait_for([&image, width, height](GlDevice& device) { image = device.read_pixels(0, width, height); });
    return image;
}

// An unknown target gives an empty image, without ending a recording.
Image GlGfx::read_target_pixels(RenderTargetId target) {
    auto it = targets_.find(target.id);
    if (it == targets_.end()) return {};
    flush();
    stop_recording();
    Image image;
    const Target t = it->second;
    wait_for([&image, id = target.id, t](GlDevice& device) { image = device.read_pixels(id, t.width, t.height); });
    return image;
}

}  // namespace bm
