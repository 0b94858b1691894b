// Benchmark: the chunk cache of the 3D view. A daylight change that rebuilds every chunk on a
// 1920 x 1080 screen at zoom 18 over a generated 128 x 128 free game, both grids included (target:
// under 40 ms); the hash pass of a frame in which nothing changed (target: under 0.2 ms); and
// every chunk of a 256 x 256 map built, with the cache's own memory beyond the grids (target:
// under 2 MB) and the bytes kept on the GPU. The times include whichever chunk mesh builder is
// linked in.
#include "scene/scene_cache.h"

#include <benchmark/benchmark.h>

#include <unordered_map>

#include "campaign/skirmish.h"
#include "model/thread_state.h"
#include "scene/screen_camera.h"

namespace bm {
namespace {

// A Gfx that draws nothing but keeps the size of every kept mesh, as the GPU would hold them.
class KeepingGfx : public Gfx {
public:
    // Maps the id of each live mesh to its size in bytes. upload_mesh adds entries and free_mesh
    // removes them, so the map holds only meshes that have not been freed.
    std::unordered_map<uint32_t, size_t> kept;
    // One counter serves textures, render targets, materials and meshes, so an id is never shared
    // between two kinds. The ids in `kept` can therefore have gaps.
    uint32_t next = 1;
    // Sums the map on each call instead of keeping a running total, so it needs no upkeep when
    // meshes are freed. It gives 0 when nothing is kept.
    size_t kept_bytes() const {
        size_t bytes = 0;
        for (const auto& [id, size] : kept) bytes += size;
        return bytes;
    }
    Vec2 screen_size() const override { return {1920, 1080}; }
    float dpi_scale() const override { return 1.0f; }
    TextureId make_texture(const Image&) override { return {next++}; }
    void update_texture(TextureId, const Image&) override {}
    void set_texture_filter(TextureId, Filter) override {}
    Vec2 texture_size(TextureId) const override { return {1, 1}; }
    void free_texture(TextureId) override {}
    RenderTargetId make_render_target(uint32_t, uint32_t, DepthBuffer) override { return {next++}; }
    TextureId render_target_texture(RenderTargetId) const override { return {}; }
    void free_render_target(RenderTargetId) override {}
    Result<MaterialId> make_material(const MaterialDesc&) override { return MaterialId{next++}; }
    Status build_material(MaterialId) override { return ok_status(); }
    void use_material(MaterialId) override {}
    void set_uniform_float(MaterialId, std::string_view, float) override {}
    void set_uniform_vec2(MaterialId, std::string_view, Vec2) override {}
    void set_uniform_vec4_array(MaterialId, std::string_view, std::span<const Vec4>) override {}
    void set_camera_2d(const Camera2D&) override {}
    void set_camera_3d(const Camera3D&) override {}
    void set_default_camera() override {}
    void clear(Color) override {}
    void draw_texture(TextureId, Vec2, const TextureDraw&) override {}
    void draw_rect(Rect, Color) override {}
    void draw_rect_lines(Rect, float, Color) override {}
    void draw_line(Vec2, Vec2, float, Color) override {}
    void draw_triangle(Vec2, Vec2, Vec2, Color) override {}
    void draw_circle(Vec2, float, Color) override {}
    void draw_mesh(const MeshData&) override {}
    void draw_box(Vec3, Vec3, Color) override {}
    void draw_sphere(Vec3, float, Color) override {}
    void draw_plane(Vec3, Vec2, Color) override {}
    void draw_line_3d(Vec3, Vec3, Color) override {}
    // Refuses a mesh with no vertices, no indices or more than max_mesh_vertices, returning a
    // default id and recording nothing. Otherwise the size is vertices plus 16-bit indices: a quad
    // with 4 vertices and 6 indices counts 4 * sizeof(MeshVertex) + 12 bytes.
    KeptMeshId upload_mesh(const MeshData& mesh) override {
        if (mesh.vertices.empty() || mesh.indices.empty() || mesh.vertices.size() > max_mesh_vertices) return {};
        // Stored under `next` before the return below advances it, so the key equals the id handed
        // out.
        kept[next] = mesh.vertices.size() * sizeof(MeshVertex) + mesh.indices.size() * sizeof(uint16_t);
        return {next++};
    }
    void draw_kept_mesh_range(KeptMeshId, uint32_t, uint32_t) override {}
    void update_mesh_indices(KeptMeshId, std::span<const uint16_t>) override {}
    // Erasing an id that is not in the map does nothing, so freeing a refused mesh or freeing
    // twice leaves the total right.
    void free_mesh(KeptMeshId mesh) override { kept.erase(mesh.id); }
};

constexpr uint32_t seed = 0x2f6a1c3bu;
// Matches the size and scale that KeepingGfx reports, so the camera matrix and the drawing layer
// agree on the screen.
const ScreenMetrics full_hd{1920.0f, 1080.0f, 1.0f};

SkirmishStart free_game(uint64_t size) {
    FreeGameSettings settings;
    settings.map_w = settings.map_h = size;
    return start_skirmish(seed, settings);
}

// Restores the thread's daylight key and viewing side after a run.
struct ViewKeys {
    // Read when the object is built, so a ViewKeys must be declared before the first update_chunks
    // of a run for the earlier key to be the one put back.
    uint32_t key = ambient_key();
    ScopedViewSide side{view_side()};
    ~ViewKeys() { set_ambient_key(key); }
};

// Fills the cache once, then flips the weather before each timed update so that the light differs
// from the frame before.
void BM_ChunkCacheDaylightInvalidation(benchmark::State& state) {
    SkirmishStart start = free_game(128);
    ScopedMapSize size(128, 128);
    ViewKeys keys;
    start.cam.zoom = 18.0f;
    // Computed once from the camera, so the zoom has to be set before this line.
    Mat4 matrix = screen_matrix(start.cam, start.anchor, full_hd);
    KeepingGfx gfx;
    SceneCache cache;
    // This first build stays outside the loop, so the timings cover rebuilds of a filled cache
    // only.
    update_chunks(gfx, cache, start.game, matrix, full_hd, TextureId{1});
    uint32_t rebuilt = 0;
    bool rain = false;
    for (auto _ : state) {
        // Alternates 1, 0, 1, 0 over the iterations. A constant value would change the light at
        // most once, and later iterations would time an unchanged frame.
        rain = !rain;
        start.game.weather.shown = rain ? 1 : 0;
        start.game.weather.level = 0.5f;
        ChunkUpdate update = update_chunks(gfx, cache, start.game, matrix, full_hd, TextureId{1});
        rebuilt = update.rebuilt;
        if (!update.grids_built) state.SkipWithError("the daylight change rebuilt nothing");
    }
    state.counters["chunks_rebuilt"] = rebuilt;
    state.SetLabel("target: under 40 ms");
}
BENCHMARK(BM_ChunkCacheDaylightInvalidation)->Unit(benchmark::kMillisecond);

void BM_ChunkCacheUnchangedFrame(benchmark::State& state) {
    SkirmishStart start = free_game(128);
    ScopedMapSize size(128, 128);
    ViewKeys keys;
    start.cam.zoom = 18.0f;
    Mat4 matrix = screen_matrix(start.cam, start.anchor, full_hd);
    KeepingGfx gfx;
    SceneCache cache;
    // Without this build before the loop, the first timed pass would find an empty cache, build
    // chunks and trip the check below.
    update_chunks(gfx, cache, start.game, matrix, full_hd, TextureId{1});
    uint32_t hashed = 0;
    for (auto _ : state) {
        // Same game, matrix and texture as the call before, so what is timed is the work of
        // finding that nothing changed.
        ChunkUpdate update = update_chunks(gfx, cache, start.game, matrix, full_hd, TextureId{1});
        hashed = update.hashed;
        if (update.rebuilt != 0) state.SkipWithError("an unchanged frame rebuilt a chunk");
    }
    state.counters["chunks_hashed"] = hashed;
    state.SetLabel("target: under 0.2 ms");
}
BENCHMARK(BM_ChunkCacheUnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_ChunkCacheWholeMap256(benchmark::State& state) {
    SkirmishStart start = free_game(256);
    ScopedMapSize size(256, 256);
    ViewKeys keys;
    // The middle of the map, 256 / 2; the anchor below is put at the same point.
    start.cam.tx = start.cam.tz = 128.0f;
    start.anchor = {128.0f, 128.0f, true};
    start.cam.zoom = 400.0f;  // the whole map on screen
    Mat4 matrix = screen_matrix(start.cam, start.anchor, full_hd);
    KeepingGfx gfx;
    SceneCache cache;
    ChunkUpdate update;
    for (auto _ : state) {
        // Empties the cache so that each iteration builds every chunk again. The freeing is inside
        // the loop and counts towards the time.
        free_chunk_meshes(gfx, cache);
        update = update_chunks(gfx, cache, start.game, matrix, full_hd, TextureId{1});
    }
    // Chunks are 16 tiles a side, so a 256 x 256 map has 16 * 16 = 256 of them. Only the last
    // iteration's update is checked.
    if (update.rebuilt != 256) state.SkipWithError("not every chunk was built");
    // Uses capacity, not size, so memory reserved but not filled counts too. The glow grid's
    // storage is left out here and reported in its own counter.
    size_t cpu = sizeof(SceneCache) + cache.chunks.capacity() * sizeof(ChunkMesh);
    state.counters["cache_cpu_bytes"] = static_cast<double>(cpu);
    state.counters["glow_grid_bytes"] = static_cast<double>(cache.glow.capacity() * sizeof(float));
    state.counters["gpu_bytes"] = static_cast<double>(gfx.kept_bytes());
    state.counters["kept_meshes"] = static_cast<double>(gfx.kept.size());
    state.SetLabel("target: cache CPU memory beyond the grids under 2 MB");
}
BENCHMARK(BM_ChunkCacheWholeMap256)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
