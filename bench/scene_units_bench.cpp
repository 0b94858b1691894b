// The heavy scene's units, cores, portals, gate, a 150-shell dig drag and an entry warning drawn
// through the shared draw batch: a generated 128 x 128 free game, all explored, zoom 18, a
// 1920 x 1080 window with 1080 interface rows. Targets: under 4 ms CPU for the whole frame once
// it has its chunk meshes; at most 100 draws for the immediate shapes.
#include <benchmark/benchmark.h>

#include <cmath>

#include "base/rng.h"
#include "campaign/skirmish.h"
#include "gfx/counting_gfx.h"
#include "gfx/glyph_atlas.h"
#include "gfx/recording_gfx.h"
#include "model/thread_state.h"
#include "scene/cursor_marks.h"
#include "scene/gateways.h"
#include "scene/screen_overlays.h"
#include "scene/soul_cores.h"
#include "scene/unit_figures.h"
#include "scene/unit_marks.h"

namespace bm {
namespace {

// Side of the square map in tiles. It is also the row stride in the tile index below, so the
// generated map, the map size set for drawing and that index have to agree on it.
constexpr uint64_t size = 128;

struct HeavyScene {
    Game game;
    Cam cam;
    CamAnchor follow;
    SceneCursor cursor;
};

// Starts a generated game, then replaces its rivals, portals, gate and units with fixed ones
// placed around the camera's target, so that all of it falls near the middle of the view.
HeavyScene heavy_scene() {
    HeavyScene s;
    FreeGameSettings settings;
    settings.map_w = settings.map_h = size;
    SkirmishStart start = start_skirmish(0x5eed21u, settings);
    set_map_size(size, size);
    s.game = std::move(start.game);
    s.cam = start.cam;
    s.cam.zoom = 18.0f;
    s.follow = start.anchor;
    s.game.map.explored.clear();
    s.game.map.visible.clear();
    const int32_t cx = static_cast<int32_t>(s.cam.tx), cz = static_cast<int32_t>(s.cam.tz);
    // Clamps to the map before indexing row by row, so an offset that runs past the edge lands on
    // the border tile instead of outside the array: x 130, y 2 becomes (127, 2), index 2 * 128 +
    // 127 = 383.
    const auto at = [&](int32_t x, int32_t y) -> Tile& {
        const int32_t px = std::clamp<int32_t>(x, 0, size - 1), py = std::clamp<int32_t>(y, 0, size - 1);
        return s.game.map.t[static_cast<size_t>(py) * size + static_cast<size_t>(px)];
    };

    // Three cores in view, owned and unowned portals, a damaged gate.
    s.game.rivals.clear();
    // Gives side 2 a core at cx + 5 with 900 health and side 3 one at cx - 5 with 1400. The
    // player's own core is the third.
    for (int k = 0; k < 2; ++k) {
        Rival r;
        r.side = static_cast<SideIndex>(2 + k);
        r.core = {cx + 5 - 10 * k, cz - 8};
        r.hp = 900.0f + 500.0f * static_cast<float>(k);
        r.alive = true;
        s.game.rivals.push_back(r);
    }
    s.game.map.portals = {{cx - 10, cz + 3}, {cx + 7, cz + 3}, {cx - 3, cz + 7}};
    at(cx - 10, cz + 3).o = Side::Player;
    at(cx + 7, cz + 3).o = Side::Rival1;
    at(cx - 3, cz + 7).o = Side::None;
    s.game.map.gate = {cx + 10, cz - 4};
    s.game.gate_hp = 1200.0f;
    s.game.core_hp = 700.0f;

    // 300 units of every kind, side and level, hurt, sleeping, flying and captive.
    XorShift32 rng{0x5eed7u};
    s.game.ents.clear();
    // Each trait follows its own remainder of i, so the traits mix without a table. Sides repeat
    // every 7 units and levels every 10, which share no factor, so the first 70 units already hold
    // each pairing of side and level.
    for (uint32_t i = 0; i < 300; ++i) {
        Ent e;
        e.id = i + 1;
        e.kind = static_cast<UnitKind>(i % unit_kind_count);
        e.side = static_cast<SideIndex>(i % 7);
        e.hero = e.side == hero_side;
        e.level = 1 + i % 10;
        // Steps of a hundredth of a tile: 0 to 27.99 added to cx - 14 spreads units to cx + 13.99,
        // and the next line covers cz - 8 to cz + 7.99. The drawn position is set with the real
        // one so the two agree from the first frame.
        e.x = e.draw_x = static_cast<float>(cx) - 14.0f + static_cast<float>(rng_below(rng, 2800)) / 100.0f;
        e.y = e.draw_y = static_cast<float>(cz) - 8.0f + static_cast<float>(rng_below(rng, 1600)) / 100.0f;
        e.max_hp = 100.0f;
        e.hp = i % 3 == 0 ? 40.0f : 100.0f;
        e.dir = 0.37f * static_cast<float>(i);
        e.anim = 0.1f * static_cast<float>(i);
        // Remainders 1 and 2 keep moving and working apart; units with remainder 0 or 3 do
        // neither.
        e.moving = i % 4 == 1;
        e.working = i % 4 == 2;
        e.job = job_of(i % 5 == 0 ? JobKind::Sleep : JobKind::Dig);
        e.captive = i % 23 == 0 ? 1 : 0;
        e.guard = i % 17 == 0;
        e.gear = static_cast<uint8_t>(i % 4);
        e.carry = i % 6 == 0 ? 5 : 0;
        s.game.ents.push_back(e);
    }

    // A dig drag over earth (150 shells) and a planned hero entry beside open ground.
    for (int32_t y = cz - 6; y < cz + 6; ++y)
        for (int32_t x = cx - 6; x < cx + 8; ++x) at(x, y).k = TileKind::Earth;
    s.cursor.dragging = 1;
    s.cursor.dig_tool = 1;
    // Both corners are inclusive, so they name the same 14 by 12 tiles that the loop above, with
    // exclusive upper bounds, turned to earth.
    s.cursor.drag_from = {cx - 6, cz - 6};
    s.cursor.drag_to = {cx + 7, cz + 5};
    s.cursor.colour = {0.9f, 0.8f, 0.3f, 1.0f};
    s.game.planned_entries = {{cx + 8, cz}};
    return s;
}

// Draws one frame in passes: solid shapes first, then marks and glows under a second material,
// then the overlays under the 2D camera.
void draw_scene_passes(CountingGfx& gfx, const HeavyScene& s, const BitmapFont& font, TextureId sprites, float t) {
    const MaterialId lit{1}, glow{2};
    gfx.set_camera_3d(Camera3D{});
    gfx.use_material(lit);
    draw_units(gfx, s.game, s.cam, sprites, {}, t);
    gfx.use_material(MaterialId{});
    draw_player_core_plinth(gfx, s.game, t);
    draw_rival_core_plinths(gfx, s.game, t);
    draw_portals_and_gate(gfx, s.game);
    gfx.use_material(glow);
    draw_ground_marks(gfx, s.game);
    draw_cursor_marks(gfx, s.game, s.cursor, 3, t);
    draw_core_hearts(gfx, s.game, s.cam, t);
    draw_portal_and_gate_glows(gfx, s.game, t);
    draw_unit_crowns(gfx, s.game, t);
    gfx.use_material(MaterialId{});
    gfx.set_camera_2d(Camera2D{});
    draw_screen_overlays(gfx, s.game, font, s.cam, s.follow, OverlayFrame{{1920.0f, 1080.0f, 1.0f}, 1080, 1}, t);
    // Shapes still waiting in the batch are counted only once flushed, so this must come before
    // the counters are read.
    gfx.flush();
}

void BM_SceneUnitsAndProps(benchmark::State& state) {
    const HeavyScene scene = heavy_scene();
    ScopedMapSize map_size_scope(size, size);
    // Unit vector built from the camera's pitch and yaw; with both at 0 it is (0, 0, 1).
    ScopedViewAxis axis(std::cos(scene.cam.pitch) * std::sin(scene.cam.yaw), std::sin(scene.cam.pitch),
                        std::cos(scene.cam.pitch) * std::cos(scene.cam.yaw));
    CountingGfx gfx;
    Result<BitmapFont> font = build_embedded_font(gfx);
    if (!font) {
        state.SkipWithError(font.error().c_str());
        return;
    }
    const TextureId sprites = gfx.make_texture(Image{372, 600, std::vector<uint8_t>(372 * 600 * 4, 255)});
    float t = 10.0f;
    for (auto _ : state) {
        // Starting again from zero each pass makes the counters reported after the loop those of a
        // single frame, not a sum over the iterations.
        gfx.reset_draw_counts();
        draw_scene_passes(gfx, scene, *font, sprites, t);
        t += 1.0f / 60.0f;
    }
    // The drag's and the warning's meshes, to see that the scene holds what it should.
    RecordingGfx marks;
    draw_cursor_marks(marks, scene.game, scene.cursor, 3, t);
    double mark_meshes = 0, mark_vertices = 0;
    // Meshes of four vertices or fewer, such as a single quad, are left out of both sums.
    for (const GfxCall& call : marks.calls)
        if (call.op == GfxOp::DrawMesh && call.vertices.size() > 4) {
            mark_meshes += 1;
            mark_vertices += static_cast<double>(call.vertices.size());
        }
    state.counters["mark_meshes"] = mark_meshes;
    state.counters["mark_vertices"] = mark_vertices;
    state.counters["draws"] = static_cast<double>(gfx.draw_counts().draws);
    state.counters["primitives"] = static_cast<double>(gfx.draw_counts().primitives);
    state.counters["vertices"] = static_cast<double>(gfx.draw_counts().vertices);
}
BENCHMARK(BM_SceneUnitsAndProps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
