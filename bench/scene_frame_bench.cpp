// The 3D view's whole frame on a heavy scene, drawn into the device-free counting layer that
// batches like the window layer: a generated 128 x 128 free game, all explored, zoom 18, a
// 1920 x 1080 window with a 1080-row picture and 360 scene rows. In view: 300 units of every
// kind, side and level (hurt, asleep, flying, captive), three cores, owned and unowned portals, a
// damaged gate, a 150-shell dig drag and an entry warning; 20 towers of every kind and level,
// 30 traps of every kind and stage, 60 torches, 40 memorials and 20 snares; a battle's 400 effects of
// every kind and variant, 900 particles of every kind (rings and flashes among them), 400 remains
// (half of them scorch marks), 20 rolling boulders, the rally flag, 40 guard and 40 attack marks, 80
// command markers shown, a storm at full strength over open sky, and furnished rooms of every kind
// filling the rest of the furnishing window. Targets: a steady frame under 4 ms
// of CPU (median), at most 100 draws for the immediate primitives. Reports the vertices streamed
// (built and sent) in a steady frame, those built into kept props (none: nothing changed) and
// the bytes uploaded. A second case draws the same frame while every tower in it shoots, a third
// while the view turns.
#include "scene/scene_frame.h"

#include <benchmark/benchmark.h>

#include <functional>

#include "gfx/counting_gfx.h"
#include "gfx/glyph_atlas.h"
#include "gfx/materials.h"
#include "heavy_scene.h"
#include "model/thread_state.h"
#include "scene/cursor_marks.h"

namespace bm {
namespace {

// Counts the kept (chunk) mesh draws apart from the streamed ones.
class SceneCountingGfx : public CountingGfx {
public:
    uint64_t kept_draws = 0;
    uint64_t kept_vertices = 0;
    void draw_kept_mesh_range(KeptMeshId mesh, uint32_t first_index, uint32_t index_count) override {
        flush();
        const DrawCounts before = draw_counts();
        CountingGfx::draw_kept_mesh_range(mesh, first_index, index_count);
        kept_draws += draw_counts().draws - before.draws;
        kept_vertices += draw_counts().vertices - before.vertices;
    }
};

// Draws the heavy scene's frames, `before` changing the match ahead of each measured one, and
// reports what the last of them built and streamed.
void heavy_frames(benchmark::State& state, const std::function<void(HeavyScene&)>& before) {
    HeavyScene heavy = heavy_scene();
    ScopedMapSize map_size_scope(heavy.game.map.w, heavy.game.map.h);
    SceneCountingGfx gfx;
    gfx.screen = {1920.0f, 1080.0f};
    Result<Materials> materials = build_materials(gfx);
    Result<BitmapFont> font = build_embedded_font(gfx);
    if (!materials || !font) {
        state.SkipWithError("materials or font");
        return;
    }
    SceneCache cache = new_scene_cache(*materials);
    const SceneTextures textures{TextureId{900}, TextureId{901}};
    InterfaceCells ui;
    ui.window_size = ui.screen_size = {1920.0f, 1080.0f};
    ui.virtual_rows = 1080;
    ui.present_material = materials->opaque;

    double time = 10.0;
    auto frame = [&] {
        ui.target_begun = false;
        draw_world_3d(gfx, cache, heavy.game, *font, textures, heavy.cam, heavy.follow, heavy.cursor, time, ui);
        gfx.flush();
        time += 1.0 / 60.0;
    };
    frame();  // builds the chunks on screen; the frames measured are steady
    uint64_t uploaded_before = 0;
    for (auto _ : state) {
        gfx.reset_draw_counts();
        uploaded_before = gfx.bytes_uploaded;
        gfx.kept_draws = 0;
        gfx.kept_vertices = 0;
        before(heavy);
        frame();
    }
    // A steady frame: what it built and streamed, and what it uploaded into kept meshes.
    const DrawCounts counts = gfx.draw_counts();
    state.counters["props_kept_drawn"] = static_cast<double>(cache.props.counts.groups_drawn);
    state.counters["props_vertices_built"] = static_cast<double>(cache.props.counts.vertices_built);
    state.counters["bytes_uploaded"] = static_cast<double>(gfx.bytes_uploaded - uploaded_before);
    state.counters["draws_all"] = static_cast<double>(counts.draws);
    state.counters["draws_kept"] = static_cast<double>(gfx.kept_draws);
    state.counters["draws_immediate"] = static_cast<double>(counts.draws - gfx.kept_draws);
    state.counters["primitives"] = static_cast<double>(counts.primitives);
    state.counters["vertices_immediate"] = static_cast<double>(counts.vertices - gfx.kept_vertices);
    state.counters["units"] = static_cast<double>(heavy.game.ents.size());
    uint64_t drag_tiles = 0;
    for (int32_t y = heavy.cursor.drag_from.y; y <= heavy.cursor.drag_to.y; ++y)
        for (int32_t x = heavy.cursor.drag_from.x; x <= heavy.cursor.drag_to.x; ++x)
            drag_tiles += dig_marked(heavy.game.map.t[static_cast<size_t>(y) * heavy.game.map.w + static_cast<size_t>(x)]);
    state.counters["drag_tiles"] = static_cast<double>(drag_tiles);
}
void BM_SceneFrameHeavy(benchmark::State& state) {
    heavy_frames(state, [](HeavyScene&) {});
}
BENCHMARK(BM_SceneFrameHeavy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame while every tower shoots: each frame a new aim, a fresh flash and a reload, as a
// shot leaves them. What moves on a tower is drawn apart from its kept body, so no prop is built
// (props_vertices_built 0) and only the towers' flashing pieces are streamed beside the steady
// frame's.
void BM_SceneFrameTowersFiring(benchmark::State& state) {
    heavy_frames(state, [](HeavyScene& heavy) {
        for (Tower& tower : heavy.game.towers) {
            tower.aim += 0.37f;
            tower.flash = 0.15f;
            tower.cd = 1.0f;
        }
    });
}
BENCHMARK(BM_SceneFrameTowersFiring)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame while the view turns, its axis new every frame, as when the player turns the
// camera: the props are drawn as shapes, nothing is built, and what lies beside the view is
// left out.
void BM_SceneFrameViewTurning(benchmark::State& state) {
    heavy_frames(state, [](HeavyScene& heavy) { heavy.cam.yaw += 0.02f; });
}
BENCHMARK(BM_SceneFrameViewTurning)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace bm
