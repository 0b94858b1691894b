// Benchmark: the interface part of one whole frame (everything but the 3D view) on a busy
// 256 x 256 match, at 1920 x 1080 and 2560 x 1440, into a drawing layer that only counts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/lang.h"
#include "gfx/glyph_atlas.h"
#include "model/game.h"
#include "model/thread_state.h"
#include "scene/picking.h"
#include "shell/screen_drawing.h"

namespace bm {
namespace {

// A Gfx that counts its calls and the glyphs drawn from the font atlas, so that the HUD's own
// cost is measured. It keeps texture sizes so the minimap's in-place update checks hold.
class CountingGfx : public Gfx {
public:
    // Raised by each counted call, and also the source of the ids given to materials, render
    // targets and kept meshes. It is raised before use, so the first id is 1 and not 0.
    size_t calls = 0;
    size_t glyphs = 0;
    // Stays 0 until the font is built. Textures made here are numbered from 1, so until then no
    // made texture is taken for the font's.
    uint32_t font_texture = 0;
    // Size of texture id n at index n - 1. Entries are kept when a texture is freed, so later ids
    // neither shift nor repeat.
    std::vector<Vec2> sizes;
    Vec2 screen = {1920, 1080};
    Vec2 screen_size() const override { return screen; }
    float dpi_scale() const override { return 1.0f; }
    TextureId make_texture(const Image& image) override {
        ++calls;
        sizes.push_back({static_cast<float>(image.width), static_cast<float>(image.height)});
        return {static_cast<uint32_t>(sizes.size())};
    }
    void update_texture(TextureId, const Image&) override { ++calls; }
    void set_texture_filter(TextureId, Filter) override { ++calls; }
    // An id that was not made here, 0 included, reports 1 x 1, so a caller that divides by the
    // size does not meet a zero.
    Vec2 texture_size(TextureId t) const override {
        return t.id >= 1 && t.id <= sizes.size() ? sizes[t.id - 1] : Vec2{1, 1};
    }
    void free_texture(TextureId) override { ++calls; }
    RenderTargetId make_render_target(uint32_t, uint32_t, DepthBuffer) override { return {static_cast<uint32_t>(++calls)}; }
    TextureId render_target_texture(RenderTargetId) const override { return {}; }
    void free_render_target(RenderTargetId) override { ++calls; }
    Result<MaterialId> make_material(const MaterialDesc&) override { return MaterialId{static_cast<uint32_t>(++calls)}; }
    Status build_material(MaterialId) override { return ok_status(); }
    void use_material(MaterialId) override { ++calls; }
    void set_uniform_float(MaterialId, std::string_view, float) override { ++calls; }
    void set_uniform_vec2(MaterialId, std::string_view, Vec2) override { ++calls; }
    void set_uniform_vec4_array(MaterialId, std::string_view, std::span<const Vec4>) override { ++calls; }
    void set_camera_2d(const Camera2D&) override { ++calls; }
    void set_camera_3d(const Camera3D&) override { ++calls; }
    void set_default_camera() override { ++calls; }
    void clear(Color) override { ++calls; }
    // One glyph is one textured draw from the font atlas, so each also counts as a call.
    void draw_texture(TextureId t, Vec2, const TextureDraw&) override {
        ++calls;
        if (t.id == font_texture) ++glyphs;
    }
    void draw_rect(Rect, Color) override { ++calls; }
    void draw_rect_lines(Rect, float, Color) override { ++calls; }
    void draw_line(Vec2, Vec2, float, Color) override { ++calls; }
    void draw_triangle(Vec2, Vec2, Vec2, Color) override { ++calls; }
    void draw_circle(Vec2, float, Color) override { ++calls; }
    void draw_mesh(const MeshData&) override { ++calls; }
    void draw_box(Vec3, Vec3, Color) override { ++calls; }
    void draw_sphere(Vec3, float, Color) override { ++calls; }
    void draw_plane(Vec3, Vec2, Color) override { ++calls; }
    void draw_line_3d(Vec3, Vec3, Color) override { ++calls; }
    KeptMeshId upload_mesh(const MeshData&) override { return {static_cast<uint32_t>(++calls)}; }
    void draw_kept_mesh_range(KeptMeshId, uint32_t, uint32_t) override { ++calls; }
    void update_mesh_indices(KeptMeshId, std::span<const uint16_t>) override { ++calls; }
    void free_mesh(KeptMeshId) override { ++calls; }
};

// 256 x 256 tiles, explored, a mix of rock, floor and rooms; about 500 units of several sides.
Game busy_match() {
    Game game;
    game.map.w = 256;
    game.map.h = 256;
    game.map.t.resize(256 * 256);
    game.map.explored.assign(256 * 256, true);
    for (size_t i = 0; i < game.map.t.size(); ++i) {
        Tile& t = game.map.t[i];
        const size_t x = i % 256, y = i / 256;
        // Rock is tested first, in diagonal bands of 8 x 8 blocks; what remains is lair in one
        // 16-wide column strip out of four, and floor elsewhere. Tile (20, 0) gives 2 % 3 = 2 and
        // 20 / 16 = 1, so lair; tile (24, 0) gives 3 % 3 = 0, so rock, though it lies in the same
        // strip.
        t.k = (x / 8 + y / 8) % 3 == 0 ? TileKind::Rock : (x / 16) % 4 == 1 ? TileKind::Lair : TileKind::Floor;
        t.o = Side::Player;
        t.m = (x + y) % 41 == 0;
    }
    for (uint32_t i = 0; i < 500; ++i) {
        Ent e;
        e.id = i + 1;
        e.kind = static_cast<UnitKind>(1 + i % 12);
        // Every seventh unit from the first goes to side 1 as a hero, 72 of the 500; the other 428
        // stay on side 0.
        e.side = i % 7 == 0 ? 1 : 0;
        e.hero = e.side == 1;
        e.level = 1 + i % 9;
        e.name = i * 37 + 1;
        e.happy = static_cast<float>(i % 10) / 10.0f;
        e.hp = 30.0f;
        e.max_hp = 60.0f;
        // Scatters units over whole tiles without a random generator. Unit 5 stands at x 265 % 256
        // = 9, y 485 % 256 = 229. Both coordinates repeat after 256 units, so unit 256 shares unit
        // 0's place.
        e.x = e.draw_x = static_cast<float>((i * 53) % 256);
        e.y = e.draw_y = static_cast<float>((i * 97) % 256);
        game.ents.push_back(e);
    }
    game.counts[1] = 120;
    game.counts[4] = 20;
    game.counts[8] = 10;
    game.known.assign(52, true);
    game.researchable.assign(52, true);
    // Leaves entry 30 as the one that is researchable but not yet known.
    game.known[30] = false;
    game.talents.xp = 2000.0f;
    for (uint32_t i = 0; i < 20; ++i) game.hall.push_back(Fallen{UnitKind::Spider, i + 1, 3, i % 3, 6, 10.0f * i});
    return game;
}

// Sets up one crowded interface state at the given window size, draws it once untimed, then
// measures repeated draws of it.
void run_screen(benchmark::State& state, float w, float h) {
    select_language("en");
    // The map size and the current side hold for this scope, so they are set before the match is
    // built and drawn.
    ScopedMapSize size(256, 256);
    ScopedCurrentSide side(0);
    CountingGfx gfx;
    gfx.screen = {w, h};
    Result<BitmapFont> font = build_embedded_font(gfx);
    if (!font) {
        state.SkipWithError(font.error().c_str());
        return;
    }
    // Has to follow the font's build, which makes the atlas through this same layer; without it
    // the glyph count would not find the font's draws.
    gfx.font_texture = font->atlas.id;
    Game game = busy_match();
    // A creature of the player's right under the pointer, at the view's centre.
    game.ents[1].x = game.ents[1].draw_x = 128.0f;
    // Unit 1 is on side 0, the current side, since 1 % 7 is not 0. Its tile (128, 128) is floor:
    // (16 + 16) % 3 = 2 and (128 / 16) % 4 = 0.
    game.ents[1].y = game.ents[1].draw_y = 128.0f;
    HudState hud;
    hud.category_open = true;
    hud.open_category = 2;
    hud.overview_open = true;
    for (int i = 0; i < 8; ++i) hud.feed.push_back({"hud.wave", {std::to_string(i)}, 0.0});
    InterfaceCells cells;
    cells.window_size = {w, h};
    cells.screen_size = {w, h};
    cells.mouse = {w / 2, h / 2};
    Settings settings;
    settings.debug_fps = true;
    settings.debug_frame_time = true;
    std::optional<std::string> toast;
    // The context points at the locals above instead of owning them, so they must outlive every
    // draw.
    ScreenContext ctx;
    ctx.game = &game;
    ctx.font = &*font;
    ctx.hud = &hud;
    ctx.settings = &settings;
    ctx.cells = &cells;
    ctx.toast = &toast;
    ctx.cam.tx = 128;
    ctx.cam.tz = 128;
    ctx.screen = {w, h, 1};
    ctx.pointer = {w / 2, h / 2};
    ctx.world_atlas = {1};
    ctx.debug.frame_rate = 60;
    ctx.debug.frame_time = 16.6f;
    ctx.debug.frame_ring.fill(16.0f);
    ctx.now = ctx.view_now = 1.0;
    // One draw ahead of the loop keeps work done only on the first frame out of the measured time.
    draw_screen(gfx, ctx);
    for (auto _ : state) {
        gfx.calls = 0;
        gfx.glyphs = 0;
        // The clock stands at 1.0, so each entry's arrival is put back to 0.0 and the feed is one
        // second old in every measured frame.
        for (FeedEntry& entry : hud.feed) entry.arrived = ctx.view_now - 1.0;
        draw_screen(gfx, ctx);
        benchmark::DoNotOptimize(gfx.calls);
    }
    state.counters["calls"] = static_cast<double>(gfx.calls);
    state.counters["glyphs"] = static_cast<double>(gfx.glyphs);
    // Shows whether the pick at the window's centre really finds a unit, and so whether the
    // measured frame had one under the pointer.
    state.counters["over_unit"] = pick_unit_at(game.ents, game.ents.size(), ctx.cam, ctx.cam_follow, ctx.screen, w / 2, h / 2).found;
}

void BM_DrawScreenInterface1080(benchmark::State& state) { run_screen(state, 1920, 1080); }
void BM_DrawScreenInterface1440(benchmark::State& state) { run_screen(state, 2560, 1440); }
BENCHMARK(BM_DrawScreenInterface1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawScreenInterface1440)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
